// Starts and endings of the two interpretation commands.
#include "interp/interpret_commands.h"

#include <cfenv>

#include "base/clock_seed.h"
#include "base/random.h"
#include "base/settings.h"
#include "interp/event_list.h"
#include "interp/humanize.h"
#include "interp/interpret_limits.h"
#include "interp/pass.h"
#include "maps/map_model.h"

namespace interp {

static const PassAlert kArithmeticAlert = {
    AlertKind::kArithmetic, {"Arithmetic error while interpreting.", "Have to quit.", nullptr}};

// After an arithmetic error the exception flags are cleared, so that nothing of the
// failed pass lingers into the next command.
static int finish(int result) {
    if (result == kPassArithmetic) std::feclearexcept(FE_ALL_EXCEPT);
    return result;
}

int run_limits_pass(const PassInput& input) {
    init_interpret_limits(interpret_limits, input.thickness);
    object_count = 0;
    if (base::settings.random_seed) {
        base::seeds.seed_in_use = base::clock_seed();
        base::seeds.pass_seed_fresh = 1;
    }
    base::seed_random(base::seeds.seed_in_use);
    return finish(interpret(kLimitsPass, input, nullptr));
}

PassAlert limits_pass_alert(int result) {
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
    if (object_count == 0) return {AlertKind::kDone, {"No objects. Done.", nullptr, nullptr}};
    return {AlertKind::kNone, {nullptr, nullptr, nullptr}};
}

int run_note_pass(const PassInput& input, DrawHook draw) {
    free_all_lists();
    base::seed_random(base::seeds.seed_in_use);
    const int result = finish(interpret(kNotePass, input, draw));
    // The human touch goes on every piece that is kept, whoever plays or saves it.
    if (result != kPassArithmetic)
        humanize_notes({maps::humanize_time_ms, maps::humanize_velocity}, maps::tempo,
                       base::seeds.seed_in_use);
    return result;
}

PassAlert note_pass_alert(int result) {
    if (result == kPassArithmetic) return kArithmeticAlert;
    if (result == kPassStopped)
        return {AlertKind::kPlayAnyway, {"Interpret aborted", "Play anyway?", ""}};
    if (total_time == 0)
        return {AlertKind::kDone, {"Total time of piece is 0. Done.", nullptr, nullptr}};
    return {AlertKind::kNone, {nullptr, nullptr, nullptr}};
}

}  // namespace interp
