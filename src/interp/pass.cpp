// The pass loop. The per-symbol work is kept small, because productions run to tens of
// megabytes: the active map is not copied at all (notes read the map the turtle names
// directly, which gives the same notes as reloading a working copy every symbol).
#include "interp/pass.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "base/report.h"
#include "interp/arithmetic_fault.h"
#include "interp/event_list.h"
#include "interp/interpret_limits.h"
#include "interp/move_record.h"
#include "interp/notes.h"
#include "maps/map_model.h"
#include "production/production_store.h"

namespace interp {

int object_count = 0;
Ticks total_time = 0;
char last_symbol = '\0';
char interpret_report[kReportSize] = "";

static Pass running;
static NoteState note_state;

const Pass& last_pass() {
    return running;
}

static float width_of(int variable) {
    if (variable < 0 || variable >= kLimitVariables) return 0.0f;
    return static_cast<float>(static_cast<double>(interpret_limits.maximum[variable]) -
                              interpret_limits.minimum[variable]);
}

// A map whose variable spans an infinite (or not a number) range cannot scale notes.
static bool map_widths_finite() {
    for (int i = 0; i < maps::kMapCount; ++i) {
        const maps::MusicMap& map = maps::music_maps[i];
        const float pitch = width_of(map.pitchVar);
        const float duration = width_of(map.durationVar);
        const float volume = width_of(map.volumeVar);
        if (!std::isfinite(pitch) || !std::isfinite(duration) || !std::isfinite(volume)) {
            std::snprintf(interpret_report, sizeof interpret_report,
                          "Map %d:\npitch variable width: %f,\nduration variable width: %f,\n"
                          "volume variable width: %f,\n",
                          i, pitch, duration, volume);
            return false;
        }
    }
    return true;
}

static void report_infinite_turtle(const TurtleState& t) {
    char heading[64];
    std::snprintf(heading, sizeof heading, "Last Symbol Interpreted: %c\nLast Turtle State:\n",
                  last_symbol);
    format_turtle_state(interpret_report, sizeof interpret_report, heading, t);
}

// The limits pass records every move's geometry; the note pass that follows on the same
// input reads it back instead of turning and moving again (the same floats: both passes
// do the same arithmetic on the same values). A random turn could turn the note pass
// otherwise (its seed may differ), and a pop of an empty stack brings back a state the
// pass before left; after either the note pass works everything out.
struct RecordedPass {
    bool usable;
    const char* text;
    size_t length;
    uint64_t text_sum;
    double basic_angle;
    float thickness;
    TurtleState last;  // the limits pass's turtle at its end
};
static RecordedPass recorded;

static uint64_t text_sum(const char* text, size_t length) {
    uint64_t sum = 0xcbf29ce484222325u;
    size_t i = 0;
    for (; i + 8 <= length; i += 8) {
        uint64_t word;
        std::memcpy(&word, text + i, sizeof word);
        sum = (sum ^ word) * 0x100000001b3u;
    }
    for (; i < length; ++i) sum = (sum ^ static_cast<unsigned char>(text[i])) * 0x100000001b3u;
    return sum;
}

// The floats of each move the record must keep: kMoveFloats, or all directions when a map
// reads a direction that is not among the first kMoveFloats from the position on. A
// replay turns nothing, so every direction a note reads must come from the record.
static int record_floats() {
    for (const maps::MusicMap& map : maps::music_maps)
        for (int variable : {map.pitchVar, map.durationVar, map.volumeVar}) {
            if (variable < kForwardLimits || variable >= kLengthLimit) continue;
            const uint32_t field = kVariableFields[variable];
            if (field >= offsetof(TurtleState, x) + kMoveFloats * sizeof(float))
                return kMoveFloatsWithAllDirections;
        }
    return kMoveFloats;
}

static bool same_input(const PassInput& input) {
    return recorded.usable && recorded.text == input.production &&
           recorded.length == input.length &&
           std::memcmp(&recorded.basic_angle, &input.basic_angle, sizeof input.basic_angle) == 0 &&
           std::memcmp(&recorded.thickness, &input.thickness, sizeof input.thickness) == 0 &&
           move_record.floats >= record_floats() &&
           recorded.text_sum == text_sum(input.production, input.length);
}

static int run_pass(int pass, const PassInput& input, DrawHook draw) {
    for (MidiNoteList& list : midinotelist) {
        list.flags &= static_cast<uint8_t>(~kListEnabled);
        list.elapsed = 0;
    }
    if (pass == kNotePass && !map_widths_finite()) return kPassArithmetic;
    if (pass == kNotePass) prepare_notes(note_state, maps::music_maps, interpret_limits);
    start_pass(running, pass, input, pass == kNotePass ? draw : nullptr,
               pass == kNotePass ? &note_state : nullptr);
    // The production store keeps a NUL after its text.
    running.terminated = input.production == production::production_text() &&
                         input.length == static_cast<size_t>(production::production_length());
    total_time = 0;
    if (pass == kLimitsPass) {
        recorded.usable = false;
        begin_move_record(record_floats());
        const int result = run_symbols<kLimitsPass>(running);
        if (result == kPassArithmetic) report_infinite_turtle(running.turtle);
        if (result != kPassDone || move_record.spoiled) {
            clear_move_record();
            return result;
        }
        recorded = {true,
                    input.production,
                    input.length,
                    text_sum(input.production, input.length),
                    input.basic_angle,
                    input.thickness,
                    running.turtle};
        return result;
    }
    running.replay = same_input(input);
    recorded.usable = false;
    if (running.replay) start_move_replay();
    const int result = run_symbols<kNotePass>(running);
    if (result == kPassArithmetic) report_infinite_turtle(running.turtle);
    // Turns changed nothing, so the directions are those of the last move: at the end
    // the turtle is the limits pass's.
    if (running.replay && result == kPassDone)
        std::memcpy(&running.turtle.x, &recorded.last.x,
                    kMoveFloatsWithAllDirections * sizeof(float));
    clear_move_record();
    return result;
}

int interpret(int pass, const PassInput& input, DrawHook draw) {
    install_arithmetic_fault(&running.turtle);
    const int result = run_pass(pass, input, draw);
    remove_arithmetic_fault();
    if (pass == kLimitsPass) object_count = running.objects;
    return result;
}

}  // namespace interp
