// How the next MIDI file is written: the options of the MIDI save dialog and the name it
// proposes. Kept while the program runs; nothing is saved between runs.
#pragma once

namespace midi {

struct MidiSaveOptions {
    bool split_by_program = false;  // one track per (list, program) pair, not per list
    bool write_text_info = true;    // the title line goes into the tempo track
    int loop_count = 1;             // passes over each list, end to end, in its track
};

extern MidiSaveOptions save_options;

// Proposed name for the next save; the rule file loader sets it to the rule file's path
// with the extension "mid".
extern char midi_file_path[256];

// Puts the options back to their initial values and empties the path.
void reset_save_options();

}  // namespace midi
