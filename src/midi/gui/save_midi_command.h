// Save interpretation as MIDI: asks for a name with the MIDI save options and writes the
// midinotelists as a Standard MIDI File.
#pragma once

namespace midi {

int save_midi_command();

// After a note pass made a piece: the MIDI file name and the title that Save MIDI gives it
// from now on, whatever is loaded before the next pass.
void note_piece_in_memory();

// Points the file selector's MIDI variant at the save options (start-up).
void connect_save_options();

}  // namespace midi
