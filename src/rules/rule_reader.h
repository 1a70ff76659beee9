// The rule file reader: number lines give depth, angle and thickness, the first other line
// is the axiom, the later ones are rules; "#" starts a comment, "@" at a line start ends.
#pragma once

#include <cstdio>

#include "base/result.h"
#include "rules/rule_set.h"

namespace rules {

constexpr int kReadNoMemory = -1;   // memory for a rule ran out
constexpr int kReadBadNumber = -2;  // a number line does not fit its value

// Reads a rule stream into set (rules, axiom, angle, thickness; what the stream lacks
// keeps its value). Lines of any length are read whole. Returns the recursion depth,
// kReadNoMemory (the rules read so far stay) or kReadBadNumber: a depth beyond int, or an
// angle or thickness that is not a finite float, would not be written back as a number,
// so reading stops there and *problem (when given) names the line: "line 3: number out
// of range: 1e39"; else *problem is ok.
int read_rule_stream(RuleSet& set, std::FILE* in, base::Result* problem = nullptr);

// Load Rules: trims the white space around path (in place) and loads it. Returns -1 without a
// message for an empty path (table unchanged); -1 with the table emptied when it cannot be read: a
// missing file reports "File not found" and "Can't read PATH: No such file or directory", any other
// failure (a folder, a FIFO, a read error) "Can't read PATH: REASON", a bad number "PATH line N:
// number out of range: TEXT". Memory running out is fatal. Success clears the mutated and
// rules-changed flags, sets the text forms, the rule file names and the current map file name.
int load_rule_file(RuleSet& set, char* path);

// Load Rules from a stream already open (standard input), which it closes; name stands
// for the file in the rule file names and in messages. Returns as load_rule_file.
int load_rule_stream(RuleSet& set, std::FILE* in, const char* name);

// Takes back the rules of an edited temporary file: empties the table, reads the file,
// sets the rules-changed flag and the text forms (the depth text shows -1 when memory ran
// out). Returns -1 when the file cannot be opened (the caller shows "file error") or
// reading it fails ("Can't read PATH: REASON", table emptied). A bad number is told as by
// load_rule_file and returns kReadBadNumber (table emptied).
int read_edited_rules(RuleSet& set, const char* path);

}  // namespace rules
