// The core of the commands "Interpret Production" and "Re-Interpret (Remap)": each runs
// its pass with the right start and says what the user must be told. The GUI wraps them
// in pointers, status texts, alerts, the map editor, the view and playback; the batch
// renderer prints the same texts.
#pragma once

#include "interp/symbols.h"

namespace interp {

enum class AlertKind {
    kNone,        // nothing to show
    kArithmetic,  // buttons "OK", "Rats!", "Help" (shows interpret_report)
    kFailed,      // buttons "OK", "What the hell?"
    kAborted,     // button "OK"
    kPlayAnyway,  // buttons "Yes" (y), "No" (n); asked only with Auto Play on
    kDone,        // button "OK"
};

struct PassAlert {
    AlertKind kind;
    const char* lines[3];  // alert lines, nullptr where the alert has fewer
};

// The limits pass of "Interpret Production": fresh interpret limits and object count, a
// fresh clock seed as the seed in use when the random-seed flag is set, the generator
// seeded with the seed in use, then interpret(kLimitsPass). Returns the pass result.
int run_limits_pass(const PassInput& input);

// What to show after the limits pass; kNone on result 0 with objects: run the note pass.
PassAlert limits_pass_alert(int result);

// The note pass of "Re-Interpret": the sixteen lists freed, the generator seeded with
// the seed in use (so ~ turns as in the limits pass), then interpret(kNotePass) with
// draw (null when drawing is off), then the maps' human touch on the notes at the maps'
// tempo (none when both amounts are 0). Returns the pass result.
int run_note_pass(const PassInput& input, DrawHook draw);

// What to show after the note pass. kArithmetic: the piece is lost. kPlayAnyway (stopped):
// on Yes go on with note_pass_alert(kPassDone). kDone: the piece is empty. kNone: play it.
// Every result but kPassArithmetic leaves a piece that Play and Save may use.
PassAlert note_pass_alert(int result);

}  // namespace interp
