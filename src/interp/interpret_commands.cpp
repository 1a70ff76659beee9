// Starts and endings of the two interpretation commands.
#include "interp/interpret_commands.h"

#include <cfenv>

#include "base/clock_seed.h"
#include "base/random.h"
#include "base/settings.h"
#include "interp/event_list.h"
#include "interp/humanize.h"
#include "interp/pass.h"
#include "interp/turtle_stacks.h"
#include "maps/map_model.h"

namespace interp {

// Both alert functions return this one, as either pass can end in an arithmetic error.
static const PassAlert kArithmeticAlert = {
    AlertKind::kArithmetic, {"Arithmetic error while interpreting.", "Have to quit.", nullptr}};

Piece current_piece = {kPassNotRun, kPassNotRun, {}, 0, 0, '\0', "", {}};

// The seed goes in by address, so a new seed has to be stored in seed_in_use before the passes
// start.
PieceInput piece_input(const PassInput& production) {
    return {production, maps::music_maps, &base::seeds.seed_in_use, &turtle_stacks};
}

// The human touch goes on every piece that is kept, whoever plays or saves it.
static void finish_notes(Piece& piece) {
    // A hook may return without running the note pass, as gui_note_pass does when the view has
    // zero size; then there are no new notes to move.
    if (piece.notes_result == kPassNotRun) return;
    if (piece.notes_result == kPassArithmetic) {
        std::feclearexcept(FE_ALL_EXCEPT);
        return;
    }
    // A stopped pass gets here too, since its notes can still be played. Run this once per note
    // pass: a second run would move notes that have already moved.
    humanize_notes({maps::human_touch.time_ms, maps::human_touch.velocity}, maps::tempo,
                   base::seeds.seed_in_use, &piece.total_time);
}

// The caller's note pass hook, after current_piece takes the limits found.
struct CommandHook {
    const PieceHooks& hooks;
};

static void command_note_pass(NotePass& pass, void* context) {
    const PieceHooks& hooks = static_cast<CommandHook*>(context)->hooks;
    // The hook may read current_piece while the passes are still under way, before interpret_piece
    // returns the finished piece that replaces this copy.
    current_piece = pass.piece;
    if (hooks.note_pass != nullptr)
        hooks.note_pass(pass, hooks.context);
    else
        run_note_pass(pass, nullptr);
}

void interpret_production(const PassInput& input, const PieceHooks& hooks) {
    // Without a random seed, seed_in_use stays as it is, and an unchanged production gets the same
    // touch again.
    if (base::settings.random_seed) {
        base::seeds.seed_in_use = base::clock_seed();
        base::seeds.pass_seed_fresh = 1;
    }
    CommandHook hook{hooks};
    current_piece = interpret_piece(piece_input(input), {command_note_pass, &hook});
    // After an arithmetic error the exception flags are cleared, so that nothing of the
    // failed pass lingers into the next command.
    if (current_piece.limits_result == kPassArithmetic) std::feclearexcept(FE_ALL_EXCEPT);
    finish_notes(current_piece);
}

void reinterpret(const PassInput& input, const PieceHooks& hooks) {
    // The piece is updated in place from the limits it already holds, so the caller's hook needs
    // no command_note_pass in between.
    interpret_notes(current_piece, piece_input(input), hooks);
    finish_notes(current_piece);
}

PassAlert limits_pass_alert(int result, int objects) {
    switch (result) {
        case kPassArithmetic:
            return kArithmeticAlert;
        case kPassStopped:
            return {AlertKind::kAborted,
                    {"Interpret aborted", "(too soon to have anything to play)", nullptr}};
        case kPassStackFull:
            return {AlertKind::kFailed, {"Interpret failed", "Stack full!", ""}};
        case kPassEmptyPop:
            return {AlertKind::kFailed, {"Interpret failed", "Pop from empty stack", ""}};
        default:
            break;
    }
    // Tested after the result, so that a pass stopped before its first object is reported as
    // aborted.
    if (objects == 0) return {AlertKind::kDone, {"No objects. Done.", nullptr, nullptr}};
    return {AlertKind::kNone, {nullptr, nullptr, nullptr}};
}

PassAlert note_pass_alert(int result, Ticks total_time) {
    if (result == kPassArithmetic) return kArithmeticAlert;
    if (result == kPassStopped)
        return {AlertKind::kPlayAnyway, {"Interpret aborted", "Play anyway?", ""}};
    // A stopped pass has returned by now whatever its length; note_pass_ended asks again with
    // kPassDone after a Yes, which brings a piece of 0 ticks here.
    if (total_time == 0)
        return {AlertKind::kDone, {"Total time of piece is 0. Done.", nullptr, nullptr}};
    return {AlertKind::kNone, {nullptr, nullptr, nullptr}};
}

}  // namespace interp
