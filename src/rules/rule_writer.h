// The rule file writers: Save Rule File As, the temporary file of Edit Rules in memory and
// Save Mutated rules. Each writes the reader's format with comments and a dated header;
// the time is passed in so that a given time always gives the same bytes.
#pragma once

#include <cstdio>
#include <ctime>
#include <string>

#include "rules/rule_set.h"

namespace rules {

constexpr const char* kTemporaryRuleFile = "QUARVDIT.TMP";

// The local time when in the standard asctime form, with its line end:
// "Mon Dec 21 11:18:10 1998\n".
std::string date_line(std::time_t when);

// The Save Rule File As format; name is the name part of the file's path.
int write_rule_file(std::FILE* out, const RuleSet& set, const char* name, std::time_t when);

// The temporary-file format, naming the loaded rule file or "(none)".
int write_temporary_rule_file(std::FILE* out, const RuleSet& set, std::time_t when);

// The Save Mutated rules format (angle and thickness with six decimals).
int write_mutated_rules(std::FILE* out, const RuleSet& set, const char* name, std::time_t when);

// Save Rule File As: writes path, then makes it the rule file path with its derived names
// and clears the rules-changed flag. "Unable to open file for writing." and -1 on failure.
int save_rule_file(RuleSet& set, const char* path, std::time_t when);

// Save Mutated rules: writes path and clears the rules-changed flag; the rule file path and
// the mutated flag stay. "Unable to open file for writing." and -1 on failure.
int save_mutated_rules(const RuleSet& set, const char* path, std::time_t when);

// Edit Rules in memory, first step: writes the temporary file at path.
// "Unable to open temporary file for writing." and -1 on failure.
int save_temporary_rule_file(const RuleSet& set, const char* path, std::time_t when);

}  // namespace rules
