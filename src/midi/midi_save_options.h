// How the next MIDI file is written: the options of the MIDI save dialog. Kept while the
// program runs; nothing is saved between runs. (The name it proposes is the rule set's
// MIDI file name.)
#pragma once

namespace midi {

struct MidiSaveOptions {
    int split_by_program = 0;  // 1: one track per (list, program) pair, not per list
    int write_text_info = 1;   // 1: the title line goes into the tempo track
    int loop_count = 1;        // passes over each list, end to end, in its track
};

extern MidiSaveOptions save_options;

// Puts the options back to their initial values.
void reset_save_options();

}  // namespace midi
