// The rules as the engine applies them: each parsed once per production and indexed by
// predecessor, so that a symbol tries only its own rules, in table order.
#pragma once

#include <vector>

#include "rules/rule_set.h"

namespace production {

constexpr int kNoContext = -1;

struct CompiledRule {
    const char* successor;  // inside the rule text
    long successor_length;  // characters
    int left;               // left context character, or kNoContext
    int right;              // right context character, or kNoContext
    bool stochastic;        // has a "(p" before its "="
    double probability;     // p, compared with a fresh fraction
    bool well_formed;       // a ")" after the "(" stands before the successor
};

struct SymbolRules {
    int first;  // index of the symbol's first rule in RuleIndex::rules
    int count;  // number of rules of the symbol
    // When the first rule has no context and no probability it always applies: the
    // successor is then known without a test (for symbols without rules: the symbol).
    const char* fixed;   // null when the rules must be tested
    long fixed_length;   // characters of fixed
};

struct RuleIndex {
    std::vector<CompiledRule> rules;  // grouped by predecessor, table order within a group
    SymbolRules by_symbol[256];       // indexed by the symbol as unsigned char
};

// Parses the rules of set, which must outlive the index. A rule without "=" is left out:
// it never applies. False when memory runs out.
bool build_rule_index(const rules::RuleSet& set, RuleIndex* index);

}  // namespace production
