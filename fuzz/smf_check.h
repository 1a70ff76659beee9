// The structure check every MIDI file a fuzz target writes must pass: what a reader of
// Standard MIDI Files relies on, independent of the writer that made the bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// Checks a whole file: an "MThd" chunk of length 6 with format 0, 1 or 2, a track
// count and a division; then exactly that many "MTrk" chunks, each length inside the
// file, whose events parse to its end: delta times and lengths as variable-length
// quantities of at most four bytes, channel events with running status and data bytes
// below 0x80, meta and system exclusive events within the chunk, and an End of Track
// meta event (FF 2F 00) as the last event and nowhere else. Nothing may follow the
// last chunk. Returns "" when the file is valid, else what is wrong and where.
std::string check_smf(const uint8_t* data, size_t size);

// The same for a file on disk; "cannot read PATH" when it cannot be read.
std::string check_smf_file(const char* path);

}  // namespace fuzz
