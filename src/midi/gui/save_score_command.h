// Save interpretation as MusicXML: asks for a name and writes the midinotelists as a
// score, with the MIDI save options' split and loops and the maps' tempo.
#pragma once

namespace midi {

int save_score_command();

}  // namespace midi
