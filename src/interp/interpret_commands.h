// The core of the commands "Interpret Production" and "Re-Interpret (Remap)": each runs
// its passes with the right start and says what the user must be told. The GUI wraps them
// in pointers, status texts, alerts, the map editor, the view and playback; the batch
// renderer prints the same texts.
#pragma once

#include "interp/pass.h"

namespace interp {

enum class AlertKind {
    kNone,        // nothing to show
    kArithmetic,  // buttons "OK", "Rats!", "Help" (shows the piece's report)
    kFailed,      // buttons "OK", "What the hell?"
    kAborted,     // button "OK"
    kPlayAnyway,  // buttons "Yes" (y), "No" (n); asked only with Auto Play on
    kDone,        // button "OK"
};

struct PassAlert {
    AlertKind kind;
    const char* lines[3];  // alert lines, nullptr where the alert has fewer
};

// The piece the program holds: made by Interpret Production, remade by Re-Interpret, and
// read by Play, Save, the view and the limits view. While a command's note pass hook runs
// it already holds the limits the note pass reads.
extern Piece current_piece;

// The commands' input: the production with the maps and the seed in use.
PieceInput piece_input(const PassInput& production);

// "Interpret Production": a fresh clock seed as the seed in use when the random-seed flag
// is set, then interpret_piece into current_piece, then the maps' human touch on the notes
// at the maps' tempo (none when both amounts are 0) when a note pass made a piece.
void interpret_production(const PassInput& input, const PieceHooks& hooks);

// "Re-Interpret": the note pass alone on current_piece's limits, then the human touch.
void reinterpret(const PassInput& input, const PieceHooks& hooks);

// What to show after the limits pass; kNone on result 0 with objects: run the note pass.
PassAlert limits_pass_alert(int result, int objects);

// What to show after the note pass of a piece of total_time ticks. kArithmetic: the piece
// is lost. kPlayAnyway (stopped): on Yes go on with note_pass_alert(kPassDone, ...). kDone:
// the piece is empty. kNone: play it. Every result but kPassArithmetic leaves a piece that
// Play and Save may use.
PassAlert note_pass_alert(int result, Ticks total_time);

}  // namespace interp
