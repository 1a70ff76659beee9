// The rules as the engine applies them: each parsed once per production and indexed by
// predecessor, so that a symbol tries only its own rules, in table order.
#pragma once

#include <vector>

#include "rules/rule_set.h"

namespace production {

constexpr int kNoContext = -1;

// Every successor text is followed by this many readable bytes, so that short successors
// can be copied in one fixed-width move.
constexpr long kSuccessorPadding = 32;

struct CompiledRule {
    const char* successor;  // padded copy of the successor
    long successor_length;  // characters
    int left;               // left context character, or kNoContext
    int right;              // right context character, or kNoContext
    bool stochastic;        // has a "(p" before its "="
    double probability;     // p, compared with a fresh fraction
    bool well_formed;       // a ")" after the "(" stands before the successor
};

struct Successor {
    const char* text;  // padded
    long length;       // characters
};

struct SymbolRules {
    // When the symbol has no rules (fixed is then the symbol itself) or its first rule has
    // no context and no probability, the successor is known without a test.
    const char* fixed;  // padded; null when the rules must be tested
    long fixed_length;  // characters of fixed
    // fixed when it has at most kSuccessorPadding characters (pointing to fixed_successor),
    // else null; null for "(" too when a rule has a left context: the engine then keeps
    // its position for the search.
    const Successor* quick;
    Successor fixed_successor;  // fixed and fixed_length
    // The symbol is its own successor and needs no bookkeeping: a run of such symbols is
    // copied as it stands.
    bool copies_itself;
    int first;  // index of the symbol's first rule in RuleIndex::rules
    int count;  // number of rules of the symbol
    // Rules without a probability that test one side only choose by that neighbour
    // alone: their successor for each neighbour, worked out once. by_left is indexed by
    // the left neighbour + 1 (0: none), by_right by the right one; null when the rules
    // must be tested or a successor is longer than kSuccessorPadding, and for "(", whose
    // position the left-context search needs.
    const Successor* by_left;
    const Successor* by_right;
};

// Where the engine's fixed-width move of a symbol comes from: successors[left & mask],
// left being the previous symbol (kNoContext at the start). A symbol whose successor is
// known without a test has mask 0 and its one successor; one with a left-context table
// has mask ~0 and the table's entry for no neighbour at successors[-1]. A null text
// sends the symbol past the move: it has a right-context table, its rules must be tested,
// its successor is too long, or the previous symbol is a ")" and the neighbour is the
// owner of that parameter list.
struct QuickMove {
    const Successor* successors;
    long mask;
};

struct RuleIndex {
    std::vector<CompiledRule> rules;  // grouped by predecessor, table order within a group
    SymbolRules by_symbol[256];       // indexed by the symbol as unsigned char
    QuickMove quick_moves[256];       // indexed by the symbol as unsigned char
    bool left_tables;                 // some quick move has a left-context table
    const char* identity[256];        // each symbol as a padded one-character text
    std::vector<char> texts;          // the padded texts
    // The tables of by_left and by_right, and the left tables of quick_moves.
    std::vector<Successor> by_neighbour;
    // The symbols that do not copy themselves, zero-terminated: where a run ends.
    char run_stops[256];
};

// Parses the rules of set. A rule without "=" is left out: it never applies. False when
// memory runs out.
bool build_rule_index(const rules::RuleSet& set, RuleIndex* index);

}  // namespace production
