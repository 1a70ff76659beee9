// The notes of the sixteen midinotelists as whole notes: start, end, key, velocity and
// program, for the writers that need a note rather than two events (the score, the human
// touch).
#pragma once

#include <cstdint>
#include <vector>

#include "interp/event_list.h"

namespace interp {

struct PieceNote {
    Ticks start;       // ticks from the start of the piece
    Ticks end;         // ticks from the start of the piece; start or later
    uint8_t channel;   // the list's channel, 0 to 15
    uint8_t key;       // MIDI key number
    uint8_t velocity;  // 1 to 127
    uint8_t carried;   // the program change the note on carries, or kNoCarriedProgram
    uint8_t program;   // the program in force when the note starts (0 before any change)
    uint32_t order;    // the note on's place in its list, counted from 0
};

// The notes of list index in list order of their note ons. A note off ends the oldest
// note of its key still open; a note left open ends at the list's last event.
void list_notes(int index, std::vector<PieceNote>* notes);

}  // namespace interp
