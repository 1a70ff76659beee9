// The RuleSet: the L-system in memory (depth, angle, thickness, axiom, rules), the texts
// the production dialog edits, and the file names derived from the loaded rule file.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace rules {

constexpr int kMaxRules = 100;       // rule lines beyond this many are ignored
constexpr int kFileNameSize = 256;   // bytes of every file name buffer
constexpr int kNumberTextSize = 48;  // bytes of the depth, angle and thickness texts

// A rule is predecessor, optional "<x", ">y", "(p)", then "=" and the successor. The
// strings hold the cleaned rule lines as read; rules.size() is the rule count.
struct RuleSet {
    int depth = 0;              // passes of the last load; the Make commands read depth_text
    float basic_angle = 10.0f;  // degrees
    float thickness = 10.0f;    // initial line thickness
    std::string axiom;
    std::vector<std::string> rules;  // in file order, at most kMaxRules

    // Texts edited in place by the production dialog's fields.
    char depth_text[kNumberTextSize] = "";
    char angle_text[kNumberTextSize] = "10.0";
    char thickness_text[kNumberTextSize] = "";
    char rule_heading[40] = "transformation rules (0):";

    // Names the commands offer as defaults; set by loading and saving rule files.
    char rule_file_path[kFileNameSize] = "";
    char rule_file_name[kFileNameSize] = "";  // name part of the path: the Rules info label
    char production_file_name[kFileNameSize] = "prod.out";
    char midi_file_name[kFileNameSize] = "";
    char mutation_file_name[kFileNameSize] = "mutation.qv";
    char production_title[kFileNameSize] = "";  // name part without extension letters: TREE.
};

// The program's one RuleSet.
extern RuleSet rule_set;

// What happened to the rules in memory since they were loaded or saved.
struct RuleStatus {
    int rules_changed = 0;  // the rules in memory differ from any saved file
    int mutated = 0;        // the rules were mutated since loading
};

extern RuleStatus rule_status;

// Releases every rule text and empties the table (start-up, before loads and read-backs).
void free_rules(RuleSet& set);

// All rules in table order, each followed by a newline: the rule box of the dialog.
std::string rule_list_text(const RuleSet& set);

// The successor of a rule: the text after its first "=" behind the predecessor, or the
// empty text at the end of a rule that has no "=".
const char* successor_of(const std::string& rule);

// Sets depth, angle and thickness texts and the rule heading from the numbers.
void set_text_forms(RuleSet& set, int depth);

// An angle or thickness typed into a field: *value becomes the number text reads as (as
// atof reads it) when that is a finite float. Otherwise *value stays and text is written
// again from it ("%3.2f"), so that no rule file is saved with a number that does not read
// back ("inf" reads as an axiom). Returns whether the typed number was taken.
bool take_typed_number(char* text, size_t text_size, float* value);

}  // namespace rules
