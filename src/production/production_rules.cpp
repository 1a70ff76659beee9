// Contexts and the probability are looked for only between the predecessor and the first
// "=", so characters of a successor are never taken for them (F=F(2) is a plain rule).
#include "production/production_rules.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace production {

// The pieces between the predecessor and the "=", read in their order: a left context, a
// right context, a probability. A context's character is only that (F<(=X has the left
// context "(" and no probability), and a piece out of order counts as the other
// characters do (in F>A<B=Y the "<B" is ignored).
struct RulePieces {
    int left = kNoContext;
    int right = kNoContext;
    const char* open = nullptr;  // the probability's "("
};

static RulePieces read_pieces(const char* head, const char* equals) {
    RulePieces pieces;
    for (const char* p = head; p < equals; ++p) {
        if (*p == '(') {
            pieces.open = p;
            break;
        }
        if (*p == '<' && pieces.left == kNoContext && pieces.right == kNoContext) {
            pieces.left = static_cast<unsigned char>(*++p);
        } else if (*p == '>' && pieces.right == kNoContext) {
            pieces.right = static_cast<unsigned char>(*++p);
        }
    }
    return pieces;
}

// The successor of the first rule of the group that passes with these neighbours
// (kNoContext: none on that side), or the identity; for groups without probabilities.
static Successor choose(const RuleIndex& index, const SymbolRules& group, int c, int left,
                        int right) {
    for (int r = group.first; r < group.first + group.count; ++r) {
        const CompiledRule& rule = index.rules[r];
        if (rule.left != kNoContext && rule.left != left) continue;
        if (rule.right != kNoContext && rule.right != right) continue;
        return {rule.successor, rule.successor_length};
    }
    return {index.identity[c], 1};
}

constexpr int kLeftEntries = 257;  // of a left table: no neighbour, then every symbol

// The neighbour tables of the groups whose rules have no probability and test one side,
// when every successor they give has at most kSuccessorPadding characters.
static void build_neighbour_tables(RuleIndex* index) {
    index->by_neighbour.clear();
    long starts[256][2];
    for (int c = 0; c < 256; ++c) {
        SymbolRules& group = index->by_symbol[c];
        starts[c][0] = starts[c][1] = -1;
        bool left = false, right = false, stochastic = false, long_successor = false;
        for (int r = group.first; r < group.first + group.count; ++r) {
            const CompiledRule& rule = index->rules[r];
            left = left || rule.left != kNoContext;
            right = right || rule.right != kNoContext;
            stochastic = stochastic || rule.stochastic;
            long_successor = long_successor || rule.successor_length > kSuccessorPadding;
        }
        if (group.fixed != nullptr || stochastic || long_successor || left == right || c == '(')
            continue;
        std::vector<Successor>& tables = index->by_neighbour;
        starts[c][left ? 0 : 1] = static_cast<long>(tables.size());
        if (left) {
            for (int n = kNoContext; n < 256; ++n)
                tables.push_back(choose(*index, group, c, n, kNoContext));
            // The quick moves' copy, where a ")" before the symbol is not its neighbour.
            for (int n = kNoContext; n < 256; ++n)
                tables.push_back(n == ')' ? Successor{nullptr, 0}
                                          : choose(*index, group, c, n, kNoContext));
        } else {
            for (int n = 0; n < 256; ++n) tables.push_back(choose(*index, group, c, kNoContext, n));
        }
    }
    static const Successor slow_path = {nullptr, 0};
    index->left_tables = false;
    for (int c = 0; c < 256; ++c) {
        SymbolRules& group = index->by_symbol[c];
        const Successor* tables = index->by_neighbour.data();
        group.by_left = starts[c][0] >= 0 ? tables + starts[c][0] : nullptr;
        group.by_right = starts[c][1] >= 0 ? tables + starts[c][1] : nullptr;
        QuickMove& move = index->quick_moves[c];
        if (group.quick != nullptr)
            move = {group.quick, 0};
        else if (group.by_left != nullptr)
            move = {group.by_left + kLeftEntries + 1, ~0L};  // the copy, past no neighbour
        else
            move = {&slow_path, 0};
        index->left_tables = index->left_tables || move.mask != 0;
    }
}

// Appends text and its padding to the pool; returns the offset of the text.
static long add_text(std::vector<char>& pool, const char* text, long length) {
    long offset = static_cast<long>(pool.size());
    pool.insert(pool.end(), text, text + length);
    pool.insert(pool.end(), kSuccessorPadding, '\0');
    return offset;
}

// The rule with its successor's pool offset in place of the pointer.
static CompiledRule compile(const char* text, const char* equals, std::vector<char>& pool,
                            long* offset) {
    CompiledRule rule;
    const char* head = text + 1;  // after the predecessor
    const char* successor = equals + 1;
    rule.successor = nullptr;
    rule.successor_length = static_cast<long>(std::strlen(successor));
    *offset = add_text(pool, successor, rule.successor_length);
    const RulePieces pieces = read_pieces(head, equals);
    rule.left = pieces.left;
    rule.right = pieces.right;
    const char* open = pieces.open;
    rule.stochastic = open != nullptr;
    rule.probability = open != nullptr ? std::atof(open + 1) : 1.0;
    const char* close = open != nullptr ? std::strchr(open + 1, ')') : nullptr;
    rule.well_formed = close != nullptr && close <= successor;
    return rule;
}

bool build_rule_index(const rules::RuleSet& set, RuleIndex* index) {
    try {
        index->rules.clear();
        index->texts.clear();
        std::vector<long> offsets;
        long identity_offsets[256];
        for (int c = 0; c < 256; ++c) {
            const char symbol = static_cast<char>(c);
            identity_offsets[c] = add_text(index->texts, &symbol, 1);
            SymbolRules& group = index->by_symbol[c];
            group.first = static_cast<int>(index->rules.size());
            for (const std::string& text : set.rules) {
                const char* equals = std::strchr(text.c_str() + 1, '=');
                if (static_cast<unsigned char>(text[0]) != c || equals == nullptr) continue;
                offsets.push_back(0);
                index->rules.push_back(
                    compile(text.c_str(), equals, index->texts, &offsets.back()));
            }
            group.count = static_cast<int>(index->rules.size()) - group.first;
        }
        // The pool no longer grows: its addresses hold from here on.
        const char* pool = index->texts.data();
        bool left_contexts = false;
        for (size_t r = 0; r < index->rules.size(); ++r) {
            index->rules[r].successor = pool + offsets[r];
            left_contexts = left_contexts || index->rules[r].left != kNoContext;
        }
        int stops = 0;
        for (int c = 0; c < 256; ++c) {
            index->identity[c] = pool + identity_offsets[c];
            SymbolRules& group = index->by_symbol[c];
            group.fixed = index->identity[c];
            group.fixed_length = 1;
            if (group.count > 0) {
                const CompiledRule& first = index->rules[group.first];
                bool plain =
                    first.left == kNoContext && first.right == kNoContext && !first.stochastic;
                group.fixed = plain ? first.successor : nullptr;
                group.fixed_length = plain ? first.successor_length : 0;
            }
            const bool kept = left_contexts && c == '(';
            const bool quick =
                group.fixed != nullptr && group.fixed_length <= kSuccessorPadding && !kept;
            group.fixed_successor = {group.fixed, group.fixed_length};
            group.quick = quick ? &group.fixed_successor : nullptr;
            // A zero inside the source (a file's axiom may hold one) ends every run.
            group.copies_itself = quick && group.fixed_length == 1 && group.fixed[0] == c && c != 0;
            if (!group.copies_itself && c != 0) index->run_stops[stops++] = static_cast<char>(c);
        }
        index->run_stops[stops] = '\0';
        build_neighbour_tables(index);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

}  // namespace production
