// The six kinds of mutation. Every draw happens in a fixed order, so that a seed and a
// rule set always give the same mutant.
#include "rules/mutate.h"

#include <cstring>
#include <new>
#include <string>

#include "base/random.h"
#include "rules/clean_line.h"
#include "rules/rule_set.h"

namespace rules {

constexpr size_t kMaxInsertTail = 390;  // longest successor tail an insertion may move
constexpr int kPairTries = 100;
constexpr int kSearchTries = 1000;

struct Flip {
    char from;  // the character looked for
    char to;    // its counterpart
};

static const Flip kOperatorFlips[12] = {{'+', '-'}, {'-', '+'}, {'&', '^'},  {'^', '&'},
                                        {'>', '<'}, {'<', '>'}, {'|', '%'},  {'%', '|'},
                                        {':', ';'}, {';', ':'}, {'\'', '"'}, {'"', '\''}};
static const Flip kLetterFlips[6] = {{'F', 'Z'}, {'Z', 'F'}, {'f', 'z'},
                                     {'z', 'f'}, {'!', '?'}, {'?', '!'}};

static int pick(int n) {
    return static_cast<int>(base::random_fraction() * n);
}

// Offset of the successor within rule i.
static size_t successor_offset(const RuleSet& set, int i) {
    return static_cast<size_t>(successor_of(set.rules[i]) - set.rules[i].c_str());
}

static size_t successor_length(const RuleSet& set, int i) {
    return set.rules[i].size() - successor_offset(set, i);
}

static char first_of_successor(const RuleSet& set, int i) {
    return *successor_of(set.rules[i]);
}

static bool is_bracket(char c) {
    return c != '\0' && std::strchr("[]{}", c) != nullptr;
}

// Rule j and the insertion point in its successor for kinds 0 and 1; false when the
// successor is empty or the part after the point is too long to move.
static bool pick_insertion(const RuleSet& set, int n, int* j, size_t* pos) {
    *j = pick(n);
    size_t length = successor_length(set, *j);
    if (length == 0) return false;
    *pos = static_cast<size_t>(base::random_fraction() * length);
    if (*pos < 1) *pos = 1;
    return length - *pos <= kMaxInsertTail;
}

// Whether rule j may grow by more characters within the bounds.
static bool may_grow(const RuleSet& set, int j, size_t more) {
    if (set.rules[j].size() + more > kMaxRuleLength) return false;
    size_t text = more;
    for (const std::string& rule : set.rules) text += rule.size();
    return text <= kMaxRuleText;
}

// Puts open, x, close into the successor of rule j after its first pos characters;
// 0 when the rule may not grow.
static int insert_triple(RuleSet& set, int j, size_t pos, char open, char x, char close) {
    if (!may_grow(set, j, 3)) return 0;
    std::string grown = set.rules[j];  // the old text stays if memory runs out here
    const char triple[3] = {open, x, close};
    grown.insert(successor_offset(set, j) + pos, triple, 3);
    set.rules[j].swap(grown);
    return 1;
}

static int insert_successor_symbol(RuleSet& set, int n) {
    char x = first_of_successor(set, pick(n));
    if (x == '\0' || is_bracket(x)) return 0;
    int j;
    size_t pos;
    if (!pick_insertion(set, n, &j, &pos)) return 0;
    if (base::random_fraction() < 0.5) return insert_triple(set, j, pos, '[', x, ']');
    return insert_triple(set, j, pos, '{', x, '}');
}

static int insert_predecessor_symbol(RuleSet& set, int n) {
    char x = set.rules[pick(n)][0];
    int j;
    size_t pos;
    if (!pick_insertion(set, n, &j, &pos)) return 0;
    if (base::random_fraction() < 0.33) return insert_triple(set, j, pos, '\\', x, '/');
    if (base::random_fraction() < 0.5) return insert_triple(set, j, pos, '[', x, ']');
    return insert_triple(set, j, pos, '{', x, '}');
}

static bool is_bracket_or_parenthesis(char c) {
    return c != '\0' && std::strchr("[]{}()", c) != nullptr;
}

static int replace_symbol(RuleSet& set, int n) {
    char a = '\0';
    char b = '\0';
    bool accepted = false;
    for (int t = 0; t < kPairTries && !accepted; ++t) {
        a = first_of_successor(set, pick(n));
        b = first_of_successor(set, pick(n));
        accepted = a != b && a != '\0' && b != '\0' && !is_bracket_or_parenthesis(a) &&
                   !is_bracket_or_parenthesis(b);
    }
    if (!accepted) return 0;
    for (int t = 0; t < kSearchTries; ++t) {
        int k = pick(n);
        size_t at = set.rules[k].find(a, successor_offset(set, k));
        if (at != std::string::npos) {
            set.rules[k][at] = b;
            return 1;
        }
    }
    return 0;
}

// A rule without "=" such as "-" or "." grows from its first characters: with a
// successor like "9F" appended it would be a number line, which no rule file can hold.
// Such an append changes nothing, so that every mutant survives Save Mutated rules.
static int append_successor(RuleSet& set, int n) {
    int i = pick(n);
    int j = pick(n);
    if (!may_grow(set, j, successor_length(set, i))) return 0;
    std::string grown = set.rules[j] + successor_of(set.rules[i]);
    if (is_number_line(grown.c_str())) return 0;
    set.rules[j].swap(grown);
    return 1;
}

static int flip(RuleSet& set, int n, const Flip* table, int rows) {
    for (int t = 0; t < kSearchTries; ++t) {
        int k = pick(n);
        std::string& rule = set.rules[k];
        for (size_t p = successor_offset(set, k) + 2; p < rule.size(); ++p) {
            const Flip& row = table[pick(rows)];
            if (rule[p] == row.from) {
                rule[p] = row.to;
                return 1;
            }
        }
    }
    return 0;
}

int mutate(RuleSet& set) {
    int n = static_cast<int>(set.rules.size());
    if (n == 0) return -1;
    try {
        switch (pick(6)) {
            case 0:
                return insert_successor_symbol(set, n);
            case 1:
                return insert_predecessor_symbol(set, n);
            case 2:
                return replace_symbol(set, n);
            case 3:
                return append_successor(set, n);
            case 4:
                return flip(set, n, kOperatorFlips, 12);
            default:
                return flip(set, n, kLetterFlips, 6);
        }
    } catch (const std::bad_alloc&) {
        return -1;
    }
}

int mutate_rules(RuleSet& set) {
    int result = 0;
    for (int step = 0; step < kMutateTries && result == 0; ++step) result = mutate(set);
    if (result == 1) {
        rules::rule_status.mutated = 1;
        rules::rule_status.rules_changed = 1;
    }
    return result;
}

}  // namespace rules
