// A pass reads the source buffer once, appends at a kept write position and checks the
// length limit before every append, so nothing is ever written past the limit. The
// neighbours for context rules are found only when a rule of the symbol asks for them.
#include "production/production_engine.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "base/clock_seed.h"
#include "base/random.h"
#include "base/report.h"
#include "base/settings.h"
#include "production/production_rules.h"
#include "production/production_store.h"
#include "rules/rule_set.h"

namespace production {

static bool stopped = false;
static bool failed = false;

static ProgressHook progress_hook = nullptr;
// Why the production being made fails, set where it fails and handed to the caller of
// make_production.
static const char* failure_reason = "";

static RuleIndex rule_index;

void set_progress_hook(ProgressHook hook) {
    progress_hook = hook;
}

void begin_sequence() {
    stopped = failed = false;
}

void stop_sequence() {
    stopped = true;
}

bool sequence_stopped() {
    return stopped;
}

bool sequence_failed() {
    return failed;
}

static int fail(const char* text) {
    failure_reason = text;
    clear_production();
    return -1;
}

enum PassResult { kPassDone = 0, kPassStopped = 1, kPassFailed = -1 };

// One pass over a source string, with what its context tests need to know.
struct Pass {
    const char* source;  // zero-terminated
    long source_length;  // characters
    long last_open;      // nearest "(" before the current symbol, or -1
    // Last search for a ")": from every position in [close_from, close_at] the first ")"
    // is at close_at (source_length when there is none up to the end).
    long close_from;
    long close_at;
    bool drew_random;  // a stochastic rule drew a number in this pass
};

// The symbol that owns the left side: the previous symbol, or the owner of the parameter
// list that the previous symbol closes; kNoContext at the start and when no "(" opens it.
static int left_neighbour(const Pass& pass, long i) {
    if (i == 0) return kNoContext;
    unsigned char previous = pass.source[i - 1];
    if (previous != ')') return previous;
    if (pass.last_open <= 0) return kNoContext;
    return static_cast<unsigned char>(pass.source[pass.last_open - 1]);
}

// The next symbol, skipping the parameter list of the current one; 0 at the end.
static int right_neighbour(Pass& pass, long i) {
    unsigned char next = pass.source[i + 1];
    if (next != '(') return next;
    long from = i + 2;
    if (from < pass.close_from || from > pass.close_at) {
        const void* at = std::memchr(pass.source + from, ')', pass.source_length - from);
        pass.close_from = from;
        pass.close_at =
            at != nullptr ? static_cast<const char*>(at) - pass.source : pass.source_length;
    }
    return pass.close_at < pass.source_length
               ? static_cast<unsigned char>(pass.source[pass.close_at + 1])
               : 0;
}

// The first rule of the group that passes its tests at position i, or null; sets
// *malformed when a stochastic rule passed its draw without a ")" before its successor.
static const CompiledRule* first_passing_rule(Pass& pass, const SymbolRules& group, long i,
                                              bool* malformed) {
    bool left_known = false, right_known = false;
    int left = kNoContext, right = kNoContext;
    const CompiledRule* const rules = rule_index.rules.data() + group.first;
    for (int r = 0; r < group.count; ++r) {
        const CompiledRule& rule = rules[r];
        if (rule.left != kNoContext) {
            if (!left_known) left = left_neighbour(pass, i), left_known = true;
            if (left != rule.left) continue;
        }
        if (rule.right != kNoContext) {
            if (!right_known) right = right_neighbour(pass, i), right_known = true;
            if (right != rule.right) continue;
        }
        if (rule.stochastic) {
            pass.drew_random = true;
            if (rule.probability < base::random_fraction()) continue;
            if (!rule.well_formed) {
                *malformed = true;
                return nullptr;
            }
        }
        return &rule;
    }
    return nullptr;
}

// A symbol that the quick copy of rewrite() does not take: its rule tests, the length
// limit, successors too long or too near the end for a fixed-width move, and "(" for the
// left-context search. Returns the new write position, or null when the pass failed.
static char* rewrite_symbol(Pass& pass, long i, char* out, const char* out_end,
                            const char* quick_end) {
    unsigned char c = pass.source[i];
    const SymbolRules& group = rule_index.by_symbol[c];
    const char* successor = group.fixed;
    long length = group.fixed_length;
    if (successor == nullptr && group.by_left != nullptr) {
        const Successor& chosen = group.by_left[left_neighbour(pass, i) + 1];
        successor = chosen.text;
        length = chosen.length;
    } else if (successor == nullptr && group.by_right != nullptr) {
        const Successor& chosen = group.by_right[right_neighbour(pass, i)];
        successor = chosen.text;
        length = chosen.length;
    } else if (successor == nullptr) {
        bool malformed = false;
        const CompiledRule* rule = first_passing_rule(pass, group, i, &malformed);
        if (malformed) {
            fail("Badly formed stochastic rule");
            return nullptr;
        }
        successor = rule != nullptr ? rule->successor : rule_index.identity[c];
        length = rule != nullptr ? rule->successor_length : 1;
    }
    if (out_end - out < length) {
        fail("Ran out of string space");
        return nullptr;
    }
    if (length <= kSuccessorPadding && out < quick_end)
        std::memcpy(out, successor, kSuccessorPadding);  // as quick, and no call
    else
        std::memcpy(out, successor, length);
    if (c == '(') pass.last_open = i;
    return out + length;
}

// Whether the symbols that copy themselves come in runs long enough (16 on average) that
// finding a run's end and copying it at once beats a move per symbol, judged on the
// source's first kilobyte. A plant's + and [ come one or two at a time between its
// rewritten symbols; a string that mostly stays as it is comes in runs of thousands.
static bool in_long_runs(const char* source, long length) {
    const long sample = std::min(length, 1024L);
    long stops = 0;
    for (long i = 0; i < sample; ++i)
        stops += !rule_index.by_symbol[static_cast<unsigned char>(source[i])].copies_itself;
    return stops * 16 < sample;
}

// One pass into target (target_size bytes). Symbols with a short fixed successor, or a
// short one that their neighbour table gives, are copied in one fixed-width move while
// out is far enough from both the length limit and the end of the buffer; a call of
// memcpy per symbol would cost more than the rest. With kRuns, each run of symbols that
// copy themselves is one memcpy.
template <bool kPolled, bool kRuns>
static PassResult rewrite(Pass& pass, char* target, long target_size, long limit,
                          long* target_length) {
    const char* const source = pass.source;
    char* out = target;
    const char* const out_end = target + limit;
    const long quick_room = std::min(limit, target_size) - kSuccessorPadding;
    const char* const quick_end = quick_room >= 0 ? target + quick_room + 1 : target;
    const long source_length = pass.source_length;  // held in a register, not reloaded
    for (long i = 0; i < source_length; ++i) {
        if (kPolled && base::stop_requested()) return kPassStopped;
        // What the moves need is read before them: a store through out could change any
        // byte as far as the compiler knows, and the group would be read again.
        const SymbolRules& group = rule_index.by_symbol[static_cast<unsigned char>(source[i])];
        const Successor* chosen = group.quick;
        if (chosen == nullptr) {
            if (group.by_left != nullptr)
                chosen = &group.by_left[left_neighbour(pass, i) + 1];
            else if (group.by_right != nullptr)
                chosen = &group.by_right[right_neighbour(pass, i)];
        } else if (kRuns && group.copies_itself) {
            // The source ends in a zero, which stops the run too.
            const long run = static_cast<long>(std::strcspn(source + i, rule_index.run_stops));
            if (out_end - out < run) {  // the symbol that would not fit fails the pass
                fail("Ran out of string space");
                return kPassFailed;
            }
            std::memcpy(out, source + i, run);
            out += run;
            i += run - 1;
            continue;
        }
        if (chosen != nullptr && out < quick_end) {
            const long length = chosen->length;
            std::memcpy(out, chosen->text, kSuccessorPadding);
            out += length;
        } else if ((out = rewrite_symbol(pass, i, out, out_end, quick_end)) == nullptr) {
            return kPassFailed;
        }
    }
    *out = '\0';
    *target_length = out - target;
    return kPassDone;
}

// The pass with the stop poll only when there is one, and the search for runs only where
// they are long: both tests would otherwise cost a little on every symbol.
static PassResult rewrite_pass(Pass& pass, char* target, long target_size, long limit,
                               long* target_length) {
    const bool polled = base::stop_poll_in_use() != nullptr;
    const bool runs = in_long_runs(pass.source, pass.source_length);
    if (polled)
        return runs ? rewrite<true, true>(pass, target, target_size, limit, target_length)
                    : rewrite<true, false>(pass, target, target_size, limit, target_length);
    return runs ? rewrite<false, true>(pass, target, target_size, limit, target_length)
                : rewrite<false, false>(pass, target, target_size, limit, target_length);
}

static void show_progress(int pass) {
    if (progress_hook == nullptr) return;
    char text[48];
    std::snprintf(text, sizeof text, "\nMaking Production: Level %d\n", pass);
    progress_hook(text);
}

static void seed_production() {
    base::Seeds& s = base::seeds;
    if (base::settings.random_seed) {
        s.seed_in_use = base::clock_seed();
        s.kept_seed = s.seed_in_use;
    } else {
        s.seed_in_use = s.kept_seed;
    }
    s.production_seed = s.seed_in_use;
    s.pass_seed_fresh = 0;
    base::seed_random(s.seed_in_use);
}

static int make_passes(int depth);

// Every character of a production is one of the axiom or of a successor: the note pass
// then knows a production of plain steps without reading it.
static void keep_alphabet() {
    bool may_hold[256] = {};
    for (const char c : rules::rule_set.axiom) may_hold[static_cast<unsigned char>(c)] = true;
    for (const CompiledRule& rule : rule_index.rules)
        for (long i = 0; i < rule.successor_length; ++i)
            may_hold[static_cast<unsigned char>(rule.successor[i])] = true;
    set_production_alphabet(may_hold);
}

int make_production(int depth, base::Result* failure) {
    failure_reason = "";
    const int result = make_passes(depth);
    if (result != -1) keep_alphabet();
    if (failure != nullptr)
        *failure = result == -1 ? base::failure(failure_reason) : base::success();
    return result;
}

static int make_passes(int depth) {
    const long size = base::settings.max_production_size;
    const long limit = size - kSpaceMargin;
    seed_production();
    if (!renew_buffers(size, 2) || !build_rule_index(rules::rule_set, &rule_index))
        return fail("Memory Allocation Error");
    const std::string& axiom = rules::rule_set.axiom;
    long length = static_cast<long>(axiom.size());
    if (length > limit) return fail("Ran out of string space");
    char* source = buffer(0);
    char* target = buffer(1);
    int target_index = 1;
    long previous_length = length;
    std::memcpy(source, axiom.c_str(), length + 1);
    for (int pass = 1; pass <= depth; ++pass) {
        show_progress(pass);
        // The target is expected to grow as the source did in the pass before.
        const double growth =
            previous_length > 0 ? static_cast<double>(length) / previous_length : 1.0;
        const double expected = growth * static_cast<double>(length) + kSuccessorPadding + 1;
        expect_writes(target_index, expected < size ? static_cast<long>(expected) : size);
        long target_length = 0;
        Pass state{source, length, -1, 0, -1, false};
        PassResult result = rewrite_pass(state, target, size, limit, &target_length);
        if (result == kPassFailed) return -1;
        if (result == kPassStopped) {
            set_production(source, length);
            return 1;
        }
        // A pass that changed nothing and drew no number leaves the generator as it was:
        // every further pass would be the same again, so the production is complete.
        if (!state.drew_random && target_length == length &&
            std::memcmp(source, target, length) == 0) {
            if (pass < depth) show_progress(depth);
            break;
        }
        std::swap(source, target);
        target_index = 1 - target_index;
        previous_length = length;
        length = target_length;
    }
    set_production(source, length);
    return 0;
}

int run_production(int depth, base::Result* failure) {
    begin_sequence();
    int result = make_production(depth, failure);
    if (result == -1) failed = true;
    if (result == 1 || depth < 0) stopped = true;
    return result;
}

}  // namespace production
