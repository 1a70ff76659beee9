// Checking a MIDI file from disk before the GUI library's player loads it: the library
// trusts the header's track count and every chunk length (a 73-byte file can ask it for
// gigabytes) and reads events without looking at the chunk's end. The check walks the
// header, each track chunk against the file's size and each event against its chunk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace midi {

constexpr int kMaxPlayerTracks = 32;              // tracks the library's player holds
constexpr size_t kMaxPlayerFileBytes = 64 << 20;  // bytes read for the check at most

// 0 when data holds a Standard MIDI File (format 0 or 1, optionally inside a RIFF RMID
// wrapper) that the player can load; -1 with *reason saying what is wrong and where
// in a few words, to follow "not a valid MIDI file: " on one alert line ("track 1 runs
// past the file's end (4294967295 bytes)").
int check_midi_bytes(const uint8_t* data, size_t size, std::string* reason);

// The check of the file at path. 0 when it is valid; 1 when it is not, with *reason as
// check_midi_bytes gives it; -1 when it cannot be read, with *reason "Can't read PATH:
// REASON" (a folder, a FIFO and a file larger than kMaxPlayerFileBytes included).
int check_midi_file(const char* path, std::string* reason);

}  // namespace midi
