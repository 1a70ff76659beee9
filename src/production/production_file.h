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

// Save Production: "Unable to open file for writing." and -1 when path cannot be written.
int save_production_file(const char* path);

// Get Production: -1 without a message when path cannot be opened. On success the MIDI
// file name and the production title of set are derived from path.
int get_production_file(rules::RuleSet& set, const char* path);

}  // namespace production
