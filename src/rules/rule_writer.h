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

// Save Rule File As: writes path (through a temporary file, so a failed save leaves the
// old file), then makes it the rule file path with its derived names and clears the
// rules-changed flag. "Unable to open file for writing." and -1 when path cannot be
// created, "Can't write PATH: REASON" and -1 when writing fails; the texts go through
// base::report_message.
int save_rule_file(RuleSet& set, const char* path, std::time_t when);

// Save Mutated rules: writes path as save_rule_file does and clears the rules-changed flag;
// the rule file path and the mutated flag stay. Failures as for save_rule_file.
int save_mutated_rules(const RuleSet& set, const char* path, std::time_t when);

// Edit Rules in memory, first step: writes the temporary file kTemporaryRuleFile in a
// private folder made for it, so that neither a planted link nor a second instance can
// meet it; *path receives its path. "Unable to open temporary file for writing." (with
// the reason) and -1 on failure, nothing left on disk.
int save_temporary_rule_file(const RuleSet& set, std::time_t when, std::string* path);

// Removes the temporary file and its private folder.
void remove_temporary_rule_file(const std::string& path);

}  // namespace rules
