// Which General MIDI SoundFont the software synthesizer loads.
#pragma once

#include <string>

namespace midi {

// The SoundFont to use: the one given (when not null), else the file named by
// QUARVSF2, else FluidSynth's or Debian's default General MIDI SoundFont, else
// Debian's TimGM6mb, else one in PREFIX/share/sounds/sf2 of an installed program.
// Returns 0 with its path, or -1 with "no SoundFont found" and what was tried in error
// (or why FluidSynth, which reads the files, could not be opened).
int find_soundfont(const char* given, std::string* path, std::string* error);

}  // namespace midi
