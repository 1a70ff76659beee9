// Production files: the production's characters and nothing else. Save Production writes
// the production and one line end; Get Production reads a file back as the production.
#pragma once

#include <cstdio>

#include "rules/rule_set.h"

namespace production {

// Writes the production followed by one newline; -1 on a write error.
int write_production_stream(std::FILE* out);

// Reads the whole stream as the production into a buffer of the maximum production size.
// More than max production size - 10 characters: "Out of string space", -1 and an empty
// production; no buffer: "Memory Allocation Error" and -1.
int read_production_stream(std::FILE* in);

// Save Production, through a temporary file so that a failed save leaves the old file:
// "Unable to open file for writing." with "Can't write PATH: REASON" and -1 when path
// cannot be created, "Can't write PATH: REASON" and -1 when writing fails.
int save_production_file(const char* path);

// Get Production: -1 without a message when path does not exist; "Can't read PATH:
// REASON" and -1 when it is not a regular file or cannot be read (the production is then
// empty). On success the MIDI file name and the production title of set are derived from
// path.
int get_production_file(rules::RuleSet& set, const char* path);

}  // namespace production
