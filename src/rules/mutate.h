// Mutation: small random changes to the successors of the rules in memory, drawn from the
// program's random generator (never reseeded here).
#pragma once

#include <cstddef>

#include "rules/rule_set.h"

namespace rules {

constexpr int kMutateTries = 101;  // mutate steps of one Mutate rules command, at most

// Repeated appends double the rules: a step that would make a rule longer than
// kMaxRuleLength characters, or all rules together longer than kMaxRuleText, changes
// nothing (after the same draws).
constexpr size_t kMaxRuleLength = size_t{1} << 20;
constexpr size_t kMaxRuleText = size_t{16} << 20;

// One mutation step of a random kind (0 to 5). Returns 1 when a rule changed, 0 when the
// step changed nothing, -1 when there are no rules or memory ran out (rules unchanged).
int mutate(RuleSet& set);

// Mutate rules: runs mutate until it gives something other than 0, at most kMutateTries
// times; on 1 sets the mutated and rules-changed flags. Returns the last result.
int mutate_rules(RuleSet& set);

}  // namespace rules
