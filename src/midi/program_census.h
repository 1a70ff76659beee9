// The program census for tracks split by program: which lists play which programs, and
// the MIDI channel every program's tracks share. Rebuilt on every split save.
#pragma once

#include <cstdint>

#include "interp/event_list.h"

namespace midi {

constexpr int kProgramCount = 256;  // every value a program data byte can hold
constexpr uint8_t kNoChannel = 0xFF;

struct ProgramCensus {
    bool present[interp::kChannelCount][kProgramCount];  // list i has notes in program p
    uint8_t channel[kProgramCount];  // channel of each program's tracks, kNoChannel if none
    int last_channel;                // last channel handed out, -1 before the first
};

// Fills the census from the enabled, non-empty midinotelists; returns the number of
// (list, program) pairs present.
int census_programs(ProgramCensus& census);

// The k-th present pair (k from 1), lists in ascending order and programs ascending
// within a list; false when there are fewer than k pairs.
bool census_pair(const ProgramCensus& census, int k, int* list, int* program);

// The channel handed out after last: 0 to 15 in a cycle that skips the percussion channel.
int next_channel(int last);

}  // namespace midi
