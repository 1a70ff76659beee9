// The piano roll's picture of the midinotelists: one horizontal line per note, at a
// height of two pixels per key, in the colour of the program that was last set.
#pragma once

#include <cstdint>
#include <vector>

#include "interp/turtle_state.h"

namespace midi {

struct RollArea {
    int left;              // pixels: screen x of tick 0
    int bottom;            // pixels: screen y of key 0
    int width;             // pixels the piece's length spans (600)
    interp::Ticks length;  // ticks: the piece's length, at least 1
};

struct RollNote {
    int x0, x1;  // pixels: start and end; equal for a note whose note off is missing
    int y;       // pixels
    int colour;  // palette index, never the roll's background 15
    bool dot;    // no note off was found: a single pixel at (x0, y)
};

// Screen x of tick t: left + t * width / length, in integer arithmetic.
int roll_x(const RollArea& area, interp::Ticks t);

// The notes of lists 0 to 15 in drawing order. The colour carries over from one list
// to the next, so a list that starts with a note before any program change takes it.
std::vector<RollNote> piano_roll_notes(const RollArea& area);

}  // namespace midi
