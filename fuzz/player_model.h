// A model of how the GUI library's MIDI player (Allegro 4.4's load_midi and midi_player)
// reads a file it has loaded: each track is a heap block of exactly its chunk's length,
// walked from its first delta, event by event, until an End of Track; it reads two bytes
// after every status byte, delta times and lengths of any number of bytes, three bytes
// of every Set Tempo, and uses a program change's byte as an index into 128 patches and
// a note's key as one into 128 notes. The "Play a MIDI file" fuzz target runs it on
// every file the check before playing lets through.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// Walks the tracks of a file the library would load (an SMF, optionally in a RIFF RMID
// wrapper); returns "" when every read stays inside its track's block and every index
// inside its table, else the first read or use that would not, and where. A file the
// library would not load (no MThd, more than 32 tracks) gives "not loaded".
std::string model_player_reads(const uint8_t* data, size_t size);

}  // namespace fuzz
