// The human touch: after the note pass, each note's start moves by a few milliseconds and
// its velocity by a few steps, drawn from the piece's seed through a generator of its own,
// so that the production, the passes and the program's one generator stay as they were
// and the same seed gives the same notes.
#pragma once

#include <cstdint>

#include "interp/turtle_state.h"

namespace interp {

struct HumanTouch {
    int time_ms;   // each start moves by up to this many milliseconds either way
    int velocity;  // each velocity moves by up to this many steps either way (stays 1-127)
};

// Moves the notes of the sixteen lists; tempo (beats per minute) turns milliseconds into
// ticks. No note starts before 0, and a note ends at the latest where the next note of
// its key on its channel starts. *total_time (ticks) grows to the latest end. Nothing
// changes when both amounts are 0.
void humanize_notes(const HumanTouch& touch, int tempo, uint32_t seed, Ticks* total_time);

}  // namespace interp
