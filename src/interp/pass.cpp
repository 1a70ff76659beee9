// The pass loop. The per-symbol work is kept small, because productions run to tens of
// megabytes: the active map is not copied at all (notes read the map the turtle names
// directly, which gives the same notes as reloading a working copy every symbol).
#include "interp/pass.h"

#include <cmath>
#include <cstdio>

#include "base/report.h"
#include "interp/arithmetic_fault.h"
#include "interp/event_list.h"
#include "interp/interpret_limits.h"
#include "interp/notes.h"
#include "maps/map_model.h"

namespace interp {

int object_count = 0;
Ticks total_time = 0;
char last_symbol = '\0';
char interpret_report[kReportSize] = "";

static Pass running;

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

static int run_pass(int pass, const PassInput& input, DrawHook draw) {
    for (MidiNoteList& list : midinotelist) {
        list.flags &= static_cast<uint8_t>(~kListEnabled);
        list.elapsed = 0;
    }
    if (pass == kNotePass && !map_widths_finite()) return kPassArithmetic;
    if (pass == kNotePass) prepare_pass_notes(interpret_limits);
    start_pass(running, pass, input, pass == kNotePass ? draw : nullptr);
    total_time = 0;
    const int result =
        pass == kLimitsPass ? run_symbols<kLimitsPass>(running) : run_symbols<kNotePass>(running);
    if (result == kPassArithmetic) report_infinite_turtle(running.turtle);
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
