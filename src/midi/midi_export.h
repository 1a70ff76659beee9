// Saving the sixteen midinotelists as a format 1 Standard MIDI File: a tempo track with
// the optional title line, then one track per enabled list or, split by program, one
// per (list, program) pair. The options come from midi::save_options.
#pragma once

#include "base/result.h"
#include "midi/midi_title.h"

namespace midi {

struct MidiFileInfo {
    MidiTitleInfo title;  // what the title line says
    int tempo = 120;      // beats per minute; below 1 is written as 120
};

// Writes the current midinotelists to path, replacing the file there only once the new
// one is complete. Returns ok, or a failure after telling the user its message through
// base::report_message: "Unable to open file for writing." and "Can't write PATH: REASON"
// on two lines when it cannot be created, "Can't write PATH: REASON" when writing fails;
// the old file stays.
base::Result write_midi_file(const char* path, const MidiFileInfo& info);

}  // namespace midi
