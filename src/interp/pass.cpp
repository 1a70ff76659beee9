// One piece: the limits pass and the note pass of one call. The per-symbol work is kept
// small, because productions run to tens of megabytes: the active map is not copied at all
// (notes read the map the turtle names directly, which gives the same notes as reloading a
// working copy every symbol).
#include "interp/pass.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include "base/random.h"
#include "base/report.h"
#include "interp/arithmetic_fault.h"
#include "interp/event_list.h"
#include "interp/move_record.h"
#include "interp/notes.h"
#include "production/production_store.h"

namespace interp {

// What the two passes of a piece share. The limits pass records every move's geometry;
// the note pass that follows it reads it back instead of turning and moving again (the
// same floats: both passes do the same arithmetic on the same values). A random turn
// could turn the note pass otherwise (its seed may differ), and a pop of an empty stack
// brings back a state the pass before left; after either the note pass works everything
// out.
struct PieceState {
    explicit PieceState(const PieceInput& in) : input(in) {}
    const PieceInput& input;
    Pass pass{};
    NoteState notes{};
    RotationCache rotations;
    MoveRecord record{};
    bool recorded = false;  // the limits pass ran to its end with a record the note pass can use
    TurtleState last{};     // the limits pass's turtle at its end
    BottomPush bottom{};    // what the limits pass found out about the bottom slot
    int depth = 0;          // the stack depth the limits pass ended with
    bool note_pass_ran = false;
};

static float width_of(const InterpretLimits& limits, int variable) {
    if (variable < 0 || variable >= kLimitVariables) return 0.0f;
    return static_cast<float>(static_cast<double>(limits.maximum[variable]) -
                              limits.minimum[variable]);
}

// A map whose variable spans an infinite (or not a number) range cannot scale notes.
static bool map_widths_finite(const maps::MusicMap* music, Piece& piece) {
    for (int i = 0; i < maps::kMapCount; ++i) {
        const maps::MusicMap& map = music[i];
        const float pitch = width_of(piece.limits, map.pitchVar);
        const float duration = width_of(piece.limits, map.durationVar);
        const float volume = width_of(piece.limits, map.volumeVar);
        if (!std::isfinite(pitch) || !std::isfinite(duration) || !std::isfinite(volume)) {
            std::snprintf(piece.report, sizeof piece.report,
                          "Map %d:\npitch variable width: %f,\nduration variable width: %f,\n"
                          "volume variable width: %f,\n",
                          i, pitch, duration, volume);
            return false;
        }
    }
    return true;
}

static void report_infinite_turtle(Piece& piece, const Pass& p) {
    char heading[64];
    std::snprintf(heading, sizeof heading, "Last Symbol Interpreted: %c\nLast Turtle State:\n",
                  p.last_symbol);
    format_turtle_state(piece.report, sizeof piece.report, heading, p.turtle);
}

// The floats of each move the record must keep: kMoveFloats, or all directions when a map
// reads a direction that is not among the first kMoveFloats from the position on. A
// replay turns nothing, so every direction a note reads must come from the record.
static int record_floats(const maps::MusicMap* music) {
    for (int i = 0; i < maps::kMapCount; ++i)
        for (int variable : {music[i].pitchVar, music[i].durationVar, music[i].volumeVar}) {
            if (variable < kForwardLimits || variable >= kLengthLimit) continue;
            const uint32_t field = kVariableFields[variable];
            if (field >= offsetof(TurtleState, x) + kMoveFloats * sizeof(float))
                return kMoveFloatsWithAllDirections;
        }
    return kMoveFloats;
}

static void start_piece_pass(PieceState& s, Piece& piece, int pass, DrawHook draw) {
    for (MidiNoteList& list : midinotelist) {
        list.flags &= static_cast<uint8_t>(~kListEnabled);
        list.elapsed = 0;
    }
    const PieceInput& input = s.input;
    const PassParts parts = {input.maps, input.stacks, &piece.limits, &s.rotations,
                             pass == kNotePass ? &s.notes : nullptr};
    start_pass(s.pass, pass, input.production, parts, pass == kNotePass ? draw : nullptr);
    // The production store keeps a NUL after its text.
    s.pass.record = &s.record;
    s.pass.terminated =
        input.production.production == production::production_text() &&
        input.production.length == static_cast<size_t>(production::production_length());
}

static void end_piece_pass(const PieceState& s, Piece& piece, int result) {
    piece.total_time = s.pass.total_time;
    piece.last_symbol = s.pass.last_symbol;
    piece.end = {s.pass.turtle, s.pass.drawlength, s.pass.replay};
    if (result == kPassArithmetic) report_infinite_turtle(piece, s.pass);
}

static void limits_pass(PieceState& s, Piece& piece) {
    init_interpret_limits(piece.limits, s.input.production.thickness);
    base::seed_random(*s.input.seed);
    start_piece_pass(s, piece, kLimitsPass, nullptr);
    begin_move_record(s.record, record_floats(s.input.maps));
    install_arithmetic_fault(&s.pass.turtle);
    const int result = run_symbols<kLimitsPass>(s.pass);
    remove_arithmetic_fault();
    piece.objects = s.pass.objects;
    piece.limits_result = result;
    end_piece_pass(s, piece, result);
    s.recorded = result == kPassDone && !s.record.spoiled;
    s.bottom = s.pass.bottom;
    s.depth = s.pass.stacks->branches.count;
    if (s.recorded)
        s.last = s.pass.turtle;
    else
        clear_move_record(s.record);
}

// plain_steps of the production, read only when the production store does not know that
// its text holds nothing else.
static size_t plain_symbols(const PieceState& s) {
    const PassInput& production = s.input.production;
    if (s.pass.terminated && plain_alphabet(production::production_alphabet()))
        return production.length;
    return plain_steps(production.production, production.length);
}

int run_note_pass(NotePass& note_pass, DrawHook draw) {
    PieceState& s = note_pass.state;
    Piece& piece = note_pass.piece;
    if (s.note_pass_ran) return piece.notes_result;
    s.note_pass_ran = true;
    free_all_lists();
    // Seeded as the limits pass was, so that ~ turns as it did there.
    base::seed_random(*s.input.seed);
    int result = kPassArithmetic;
    if (map_widths_finite(s.input.maps, piece)) {
        prepare_notes(s.notes, s.input.maps, piece.limits);
        start_piece_pass(s, piece, kNotePass, draw);
        // The maps may have changed since the limits pass: a map that reads a direction
        // the record does not keep needs the turns worked out.
        s.pass.replay = s.recorded && s.record.floats >= record_floats(s.input.maps);
        if (s.pass.replay) start_move_replay(s.record);
        if (s.pass.replay && s.input.production.read_once)
            give_back_read_text(s.record, s.input.production.production);
        install_arithmetic_fault(&s.pass.turtle);
        if (s.pass.replay) take_pages_from(&s.record);
        // A production of plain steps needs only its moves, when no poll of its symbols
        // would reach the stop poll's hook: the polls are counted all at once.
        const size_t symbols = s.pass.replay && draw == nullptr ? plain_symbols(s) : 0;
        if (symbols > 0 && base::count_unheard_polls(static_cast<long>(symbols)))
            result = run_recorded_moves(s.pass, symbols, piece.objects, s.bottom, s.depth);
        else
            result = run_symbols<kNotePass>(s.pass);
        take_pages_from(nullptr);
        remove_arithmetic_fault();
        // Turns changed nothing, so the directions are those of the last move: at the end
        // the turtle is the limits pass's.
        if (s.pass.replay && result == kPassDone)
            std::memcpy(&s.pass.turtle.x, &s.last.x, kMoveFloatsWithAllDirections * sizeof(float));
        end_piece_pass(s, piece, result);
    } else {
        piece.total_time = 0;
    }
    clear_move_record(s.record);
    s.recorded = false;
    piece.notes_result = result;
    return result;
}

static void note_pass(PieceState& s, Piece& piece, const PieceHooks& hooks) {
    NotePass pass{piece, s};
    if (hooks.note_pass != nullptr)
        hooks.note_pass(pass, hooks.context);
    else
        run_note_pass(pass, nullptr);
    clear_move_record(s.record);
}

static Piece empty_piece() {
    Piece piece;
    std::memset(&piece, 0, sizeof piece);
    piece.limits_result = piece.notes_result = kPassNotRun;
    return piece;
}

// The state is large (the record's scrap, the notes' keys, the rotations): it lives on the
// heap.
static std::unique_ptr<PieceState> new_state(const PieceInput& input) {
    std::unique_ptr<PieceState> s(new PieceState(input));
    init_move_record(s->record);
    return s;
}

Piece interpret_piece(const PieceInput& input, const PieceHooks& hooks) {
    Piece piece = empty_piece();
    const std::unique_ptr<PieceState> s = new_state(input);
    limits_pass(*s, piece);
    if (piece.limits_result == kPassDone && piece.objects > 0) note_pass(*s, piece, hooks);
    release_move_record(s->record);
    return piece;
}

void interpret_notes(Piece& piece, const PieceInput& input, const PieceHooks& hooks) {
    const std::unique_ptr<PieceState> s = new_state(input);
    piece.notes_result = kPassNotRun;
    note_pass(*s, piece, hooks);
    release_move_record(s->record);
}

}  // namespace interp
