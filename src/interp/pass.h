// The interpretation pass: one loop over the production that runs the turtle either to
// find the interpret limits (limits pass) or to make the notes (note pass).
#pragma once

#include <cstdint>

#include "interp/symbols.h"

namespace interp {

constexpr int kReportSize = 1024;

extern int object_count;                    // sounding moves found by the last limits pass
extern Ticks total_time;                    // ticks: the largest time reached by the last pass
extern char last_symbol;                    // the symbol most recently performed
extern char interpret_report[kReportSize];  // why the last pass ended with kPassArithmetic

// Runs pass kLimitsPass or kNotePass over input and returns a pass result. The limits
// pass widens interpret_limits (initialise them first) and sets object_count; the note
// pass fills the midinotelists (free them first) and calls draw for every drawing move
// (null: no drawing). Seed the random generator before calling. The user's stop is
// polled once per symbol through base::stop_requested().
int interpret(int pass, const PassInput& input, DrawHook draw);

// The most recent pass as it ended: its turtle and drawlength (its cursor may point into
// a production that is gone).
const Pass& last_pass();

}  // namespace interp
