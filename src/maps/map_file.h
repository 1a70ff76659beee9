// Map files: the ten maps with the tempo and the production seed as parameter=value
// lines. The reader is lenient (every key optional, case ignored, unknown lines
// skipped); the writer produces a commented file the reader takes back unchanged.
#pragma once

#include <ctime>

#include "base/result.h"

namespace maps {

// The reader takes a line this many characters at a time (as fgets into a buffer of 255);
// a longer line reads as several.
constexpr int kLinePiece = 254;

// The map file last read or written, the one a MIDI title line names; "" until then.
// (Loading rules changes the proposed map file name, not this.)
extern char map_file_in_maps[256];

// Reads path into the maps, starting with the current map; ok, or (nothing changed) a
// failure when it cannot be read, whose message says why: "Can't find PATH" for a file
// that does not exist, "Can't read PATH: REASON" for a folder, a FIFO or a failed read. Sets
// base::settings.map_file_in_use on success, the seeds on a randomseed line (and *seed_read to
// whether there was one, when given).
base::Result read_map_file(const char* path, bool* seed_read = nullptr);

// Writes all ten maps to path through a temporary file, so that a failed save leaves the
// old file; ok, or a failure whose message says why ("Unable to open file for
// writing." and "Can't write PATH: REASON" on two lines when it cannot be created,
// "Can't write PATH: REASON" when writing fails). rule_file is
// the loaded rule file (nullptr or "" for none), mutated whether its rules were
// mutated; when is the local time for the date line (nullptr for now). On success
// clears maps::maps_changed and sets map_file_in_use.
base::Result write_map_file(const char* path, const char* rule_file, bool mutated,
                            const std::tm* when = nullptr);

}  // namespace maps
