// The rule file reader: number lines give depth, angle and thickness, the first other line
// is the axiom, the later ones are rules; "#" starts a comment, "@" at a line start ends.
#pragma once

#include <cstdio>

#include "rules/rule_set.h"

namespace rules {

// Reads a rule stream into set (rules, axiom, angle, thickness; what the stream lacks
// keeps its value). Lines of any length are read whole. Returns the recursion depth, or
// -1 when memory for a rule runs out (the rules read so far stay).
int read_rule_stream(RuleSet& set, std::FILE* in);

// Load Rules: trims the white space around path (in place) and loads it. Returns -1 without a
// message for an empty path (table unchanged); -1 with the table emptied when it cannot be read: a
// missing file reports "File not found" and "Can't read PATH: No such file or directory", any other
// failure (a folder, a FIFO, a read error) "Can't read PATH: REASON". Memory running out is fatal.
// Success clears the mutated and rules-changed flags, sets the text forms, the rule file names and
// the current map file name.
int load_rule_file(RuleSet& set, char* path);

// Takes back the rules of an edited temporary file: empties the table, reads the file,
// sets the rules-changed flag and the text forms (the depth text shows -1 when memory ran
// out). Returns -1 when the file cannot be opened (the caller shows "file error") or
// reading it fails ("Can't read PATH: REASON", table emptied).
int read_edited_rules(RuleSet& set, const char* path);

}  // namespace rules
