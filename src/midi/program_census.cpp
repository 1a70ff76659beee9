// The program census. Notes before a list's first program change belong to program 0.
// The percussion test uses the list's channel, as the track writer does, so that a
// program always has a channel on every list that is not the percussion list.
#include "midi/program_census.h"

#include "midi/midi_codes.h"

namespace midi {

static constexpr int kNoProgram = -1;

int next_channel(int last) {
    int channel = last + 1;
    if (channel == kPercussionChannel) ++channel;
    if (channel > kMaxChannel) channel = 0;
    return channel;
}

// Marks (list, program) and gives the program a channel when it has none and the list
// is not the percussion list.
static void mark(ProgramCensus& census, int list, int program, int list_channel) {
    census.present[list][program] = true;
    if (census.channel[program] == kNoChannel && list_channel != kPercussionChannel) {
        census.last_channel = next_channel(census.last_channel);
        census.channel[program] = static_cast<uint8_t>(census.last_channel);
    }
}

int census_programs(ProgramCensus& census) {
    for (auto& row : census.present)
        for (bool& flag : row) flag = false;
    for (uint8_t& channel : census.channel) channel = kNoChannel;
    census.last_channel = -1;

    // The nodes are read directly: a node carrying a program change stands for it and then
    // its own event. Marking the program a list plays already changes nothing, so only a
    // change of program is marked.
    const interp::MidiEventNode* const pool = interp::event_pool.nodes;
    for (int i = 0; i < interp::kChannelCount; ++i) {
        const interp::MidiNoteList& list = interp::midinotelist[i];
        if (!interp::list_enabled(i) || list.first == nullptr) continue;
        const int list_channel = list.channel;
        int program = kNoProgram;
        for (const interp::MidiEventNode* e = list.first; e != nullptr;
             e = e->next != 0 ? pool + e->next : nullptr) {
            if (interp::carries_program(*e) && e->program != program) {
                program = e->program;
                mark(census, i, program, list_channel);
            }
            const uint8_t type = e->status & kTypeMask;
            if (type == kProgramChange) {
                if (e->data1 != program) {
                    program = e->data1;
                    mark(census, i, program, list_channel);
                }
            } else if (type == kNoteOn && program == kNoProgram) {
                program = 0;
                mark(census, i, program, list_channel);
            }
        }
    }

    int pairs = 0;
    for (auto& row : census.present)
        for (bool flag : row) pairs += flag ? 1 : 0;
    return pairs;
}

bool census_pair(const ProgramCensus& census, int k, int* list, int* program) {
    for (int i = 0; i < interp::kChannelCount; ++i)
        for (int p = 0; p < kProgramCount; ++p)
            if (census.present[i][p] && --k == 0) {
                *list = i;
                *program = p;
                return true;
            }
    return false;
}

}  // namespace midi
