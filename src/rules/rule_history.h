// The history of the rule set in memory: every load, mutation, edit and followed save
// adds a step, and Undo and Redo walk back and forth through them, as editors do.
// Lives in memory only; quitting clears it.
#pragma once

#include <deque>
#include <string>

#include "rules/rule_set.h"

namespace rules {

constexpr int kHistorySteps = 100;  // steps kept; the oldest goes when a new one comes

// The rule set as one change left it, with the flags and colour that describe it.
struct RuleStep {
    RuleSet rules;          // numbers, texts, axiom, rules and the rule file's names
    int mutated = 0;        // the mutated flag of this step
    int rules_changed = 0;  // the rules-changed flag of this step
    int button_colour = 0;  // the Rules info button's background: 0 loaded, 2 mutated, 3 edited
};

struct RuleHistory {
    std::deque<RuleStep> steps;  // oldest first, at most kHistorySteps
    int current = -1;            // index of the step memory holds; -1 while empty
};

// The program's one history.
extern RuleHistory rule_history;

// Adds step after the current one: steps after it (undone ones) are dropped first, and
// the oldest step when more than kHistorySteps remain. A step equal to the current one
// (same rules, names and flags) adds nothing. Returns 1 when a step was added, else 0.
int record_step(RuleHistory& history, const RuleStep& step);

bool can_undo(const RuleHistory& history);
bool can_redo(const RuleHistory& history);

// Moves one step back or forward and returns the step to restore; null when there is none.
const RuleStep* undo_step(RuleHistory& history);
const RuleStep* redo_step(RuleHistory& history);

// The step memory holds, so that a save can note its new names and flags; null while empty.
RuleStep* current_step(RuleHistory& history);

void clear_history(RuleHistory& history);

// "step 3 of 7" for the production dialog; empty while there is no step to go back or
// forward to.
std::string step_text(const RuleHistory& history);

// True when two sets hold the same numbers, texts, axiom, rules and file names.
bool same_rules(const RuleSet& a, const RuleSet& b);

}  // namespace rules
