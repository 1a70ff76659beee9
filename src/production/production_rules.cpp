// Contexts and the probability are looked for only between the predecessor and the first
// "=", so characters of a successor are never taken for them (F=F(2) is a plain rule).
#include "production/production_rules.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace production {

// Each symbol as a one-character successor of its own, for symbols without rules.
static char symbols[256];

// The character after the first c in [begin, end), or kNoContext when c is not there.
static int context_after(const char* begin, const char* end, char c) {
    const void* at = std::memchr(begin, c, static_cast<size_t>(end - begin));
    return at != nullptr ? static_cast<unsigned char>(static_cast<const char*>(at)[1]) : kNoContext;
}

static CompiledRule compile(const char* text, const char* equals) {
    CompiledRule rule;
    const char* head = text + 1;  // after the predecessor
    rule.successor = equals + 1;
    rule.successor_length = static_cast<long>(std::strlen(rule.successor));
    rule.left = context_after(head, equals, '<');
    rule.right = context_after(head, equals, '>');
    const char* open = static_cast<const char*>(std::memchr(head, '(', equals - head));
    rule.stochastic = open != nullptr;
    rule.probability = open != nullptr ? std::atof(open + 1) : 1.0;
    const char* close = open != nullptr ? std::strchr(open + 1, ')') : nullptr;
    rule.well_formed = close != nullptr && close <= rule.successor;
    return rule;
}

bool build_rule_index(const rules::RuleSet& set, RuleIndex* index) {
    for (int c = 0; c < 256; ++c) symbols[c] = static_cast<char>(c);
    try {
        index->rules.clear();
        for (int c = 0; c < 256; ++c) {
            SymbolRules& group = index->by_symbol[c];
            group.first = static_cast<int>(index->rules.size());
            for (const std::string& text : set.rules) {
                const char* equals = std::strchr(text.c_str() + 1, '=');
                if (static_cast<unsigned char>(text[0]) == c && equals != nullptr)
                    index->rules.push_back(compile(text.c_str(), equals));
            }
            group.count = static_cast<int>(index->rules.size()) - group.first;
            group.fixed = &symbols[c];
            group.fixed_length = 1;
            if (group.count > 0) {
                const CompiledRule& first = index->rules[group.first];
                bool plain = first.left == kNoContext && first.right == kNoContext && !first.stochastic;
                group.fixed = plain ? first.successor : nullptr;
                group.fixed_length = plain ? first.successor_length : 0;
            }
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

}  // namespace production
