// The commands that play: the piece in the player window, and MIDI files from disk
// through Allegro's MIDI file player.
#pragma once

namespace midi {

// Play: stops a MIDI file from disk, starts the tick timer at the tempo and runs the
// player window. Returns D_O_K.
int play_command();

// "P&lay a MIDI file": asks for a .mid file and plays it once. Returns D_O_K.
int play_midi_file_command();

// "St&op Playing MIDI file": stops and releases the file from disk. Returns D_O_K.
int stop_midi_file_command();

}  // namespace midi
