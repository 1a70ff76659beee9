// Steps are whole copies of the rule set: a hundred sets of a hundred rules are small,
// and a copy restores every text the dialogs show without any replay of changes.
#include "rules/rule_history.h"

#include <cstdio>
#include <cstring>

namespace rules {

RuleHistory rule_history;

static bool same_text(const char* a, const char* b) {
    return std::strcmp(a, b) == 0;
}

// The other file names and the title are not compared: sets that differ only in mutation_file_name
// count as the same.
bool same_rules(const RuleSet& a, const RuleSet& b) {
    return a.depth == b.depth && a.basic_angle == b.basic_angle && a.thickness == b.thickness &&
           a.axiom == b.axiom && a.rules == b.rules && same_text(a.depth_text, b.depth_text) &&
           same_text(a.angle_text, b.angle_text) && same_text(a.thickness_text, b.thickness_text) &&
           same_text(a.rule_file_path, b.rule_file_path);
}

static bool same_step(const RuleStep& a, const RuleStep& b) {
    return same_rules(a.rules, b.rules) && a.mutated == b.mutated &&
           a.rules_changed == b.rules_changed && a.button_colour == b.button_colour;
}

// A step equal to the current one is refused with 0 before anything is cut, so the redo steps
// survive it.
int record_step(RuleHistory& history, const RuleStep& step) {
    RuleStep* now = current_step(history);
    if (now != nullptr && same_step(*now, step)) return 0;
    // Drops the steps open to redo: with five steps and current 2, three stay, the new one makes
    // four and current becomes 3. An empty history has current -1 and resizes to 0.
    history.steps.resize(static_cast<size_t>(history.current + 1));
    history.steps.push_back(step);
    while (history.steps.size() > static_cast<size_t>(kHistorySteps)) history.steps.pop_front();
    // Taken from the size, not counted up, because dropping the oldest step shifts every index
    // down by one.
    history.current = static_cast<int>(history.steps.size()) - 1;
    return 1;
}

bool can_undo(const RuleHistory& history) {
    return history.current > 0;
}

bool can_redo(const RuleHistory& history) {
    return history.current + 1 < static_cast<int>(history.steps.size());
}

// The pointer leads into the history itself, so copy the step before a later record_step can drop
// it.
const RuleStep* undo_step(RuleHistory& history) {
    if (!can_undo(history)) return nullptr;
    return &history.steps[static_cast<size_t>(--history.current)];
}

const RuleStep* redo_step(RuleHistory& history) {
    if (!can_redo(history)) return nullptr;
    return &history.steps[static_cast<size_t>(++history.current)];
}

// The result may be written through, which is how a save updates its step; it is null while the
// history is empty.
RuleStep* current_step(RuleHistory& history) {
    if (history.current < 0) return nullptr;
    return &history.steps[static_cast<size_t>(history.current)];
}

void clear_history(RuleHistory& history) {
    history.steps.clear();
    history.current = -1;
}

// Empty below two steps, when there is nothing to undo or redo. Current counts from 0, so current
// 1 among three steps reads "step 2 of 3".
std::string step_text(const RuleHistory& history) {
    if (history.steps.size() < 2) return "";
    char text[32];
    std::snprintf(text, sizeof text, "step %d of %d", history.current + 1,
                  static_cast<int>(history.steps.size()));
    return text;
}

}  // namespace rules
