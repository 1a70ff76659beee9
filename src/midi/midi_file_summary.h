// What a Standard MIDI File holds, in the figures a listing of many pieces shows: notes,
// pitch range, channels and length. Reads files of any track layout.
#pragma once

#include <cstdint>
#include <string>

namespace midi {

struct MidiFileSummary {
    long notes = 0;         // note-ons with a velocity above 0
    int lowest = -1;        // key number of the lowest note; -1: no notes
    int highest = -1;       // key number of the highest note
    uint16_t channels = 0;  // bit n: a note on channel n
    double seconds = 0.0;   // from the start to the last event, at the file's tempos
};

// Reads path into *summary. Returns 0, or -1 with an error text naming what is wrong.
int summarize_midi_file(const char* path, MidiFileSummary* summary, std::string* error);

// The number of channels whose bit is set.
int channel_count(uint16_t channels);

}  // namespace midi
