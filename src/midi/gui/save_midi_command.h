// Save interpretation as MIDI: asks for a name with the MIDI save options and writes the
// midinotelists as a Standard MIDI File.
#pragma once

namespace midi {

int save_midi_command();

// Points the file selector's MIDI variant at the save options (start-up).
void connect_save_options();

}  // namespace midi
