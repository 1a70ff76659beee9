// A pass reads the source buffer once, appends at a kept write position and checks the
// length limit before every append, so nothing is ever written past the limit. The
// neighbours for context rules are found only when a rule of the symbol asks for them.
#include "production/production_engine.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "base/clock_seed.h"
#include "base/random.h"
#include "base/report.h"
#include "base/settings.h"
#include "production/plain_passes.h"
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
    // The target lies in the same buffer, ending where the source ends: what is written
    // stays behind what is still to be read (see plan_plain_passes).
    bool in_place;
    const QuickMove* moves;  // rule_index.quick_moves, or a stride's
    const Successor* plain;  // a stride's successors, or null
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

// A symbol that the fixed-width moves of rewrite() do not take: its rule tests, the
// length limit, successors too long or too near the end for a fixed-width move, and "("
// for the left-context search. Returns the new write position, or null when the pass failed.
static char* rewrite_symbol(Pass& pass, long i, char* out, const char* out_end,
                            const char* quick_end) {
    unsigned char c = pass.source[i];
    const SymbolRules& group = rule_index.by_symbol[c];
    const char* successor = group.fixed;
    long length = group.fixed_length;
    if (pass.plain != nullptr) {
        successor = pass.plain[c].text;
        length = pass.plain[c].length;
    } else if (successor == nullptr && group.by_left != nullptr) {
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

// A run of symbols that copy themselves from position i, copied at once. Returns the new
// write position (null when the pass failed) and sets *run to the run's length.
static char* copy_run(const Pass& pass, long i, char* out, const char* out_end, long* run) {
    // The source ends in a zero, which stops the run too.
    *run = static_cast<long>(std::strcspn(pass.source + i, rule_index.run_stops));
    if (out_end - out < *run) {  // the symbol that would not fit fails the pass
        fail("Ran out of string space");
        return nullptr;
    }
    std::memmove(out, pass.source + i, *run);  // in place, the run may overlap itself
    return out + *run;
}

// How many fixed-width moves certainly fit from out on: each writes at most
// kSuccessorPadding bytes, and a move may start anywhere before quick_end.
static long moves_that_fit(const char* out, const char* quick_end) {
    return out < quick_end ? (quick_end - out - 1) / kSuccessorPadding + 1 : 0;
}

// In place, a fixed-width move at out overwrites no symbol still to be read while out is
// this far behind the symbol being rewritten; each symbol read brings the writing at
// most this much nearer.
constexpr long kMoveGap = kSuccessorPadding - 1;

constexpr long kSuccessorBytes = sizeof(Successor);
static_assert(sizeof(QuickMove) == sizeof(Successor), "one scaled index reaches both tables");

// The successor of move's symbol when the symbol before it is left_offset / sizeof
// (Successor): the offset, not the symbol, is kept because the symbol's own offset into
// the table of moves is the same number, so no multiplication is left in the loop.
static const Successor& quick_successor(const QuickMove& move, long left_offset) {
    const char* table = reinterpret_cast<const char*>(move.successors);
    return *reinterpret_cast<const Successor*>(table + (left_offset & move.mask));
}

// The successor that the neighbour table of source[i]'s group gives, for a symbol whose
// quick move said no: a table of the right neighbour, or of the left one when a ")" comes
// before the symbol. Null when the group has no such table. In the loop, not a call: a
// right-context symbol takes this way every time.
__attribute__((always_inline)) static inline const Successor* neighbour_successor(Pass& pass,
                                                                                  long i) {
    const SymbolRules& group = rule_index.by_symbol[static_cast<unsigned char>(pass.source[i])];
    if (group.by_right != nullptr) return &group.by_right[right_neighbour(pass, i)];
    if (group.by_left != nullptr) return &group.by_left[left_neighbour(pass, i) + 1];
    return nullptr;
}

// One pass into target (target_size bytes). Symbols with a short fixed successor, or a
// short one that their neighbour table gives, are copied in one fixed-width move: a call
// of memcpy per symbol would cost more than the rest. The symbols are taken in stretches
// short enough that every such move fits before the length limit and the end of the
// buffer, so no move needs a test of its own. With kRuns, each run of symbols that copy
// themselves is one memcpy; with kLeft, some symbol's move depends on its left neighbour.
template <bool kPolled, bool kRuns, bool kLeft>
static PassResult rewrite(Pass& pass, char* target, long target_size, long limit,
                          long* target_length) {
    const char* const source = pass.source;
    const long source_length = pass.source_length;
    const QuickMove* const moves = pass.moves;
    char* out = target;
    const char* const out_end = target + limit;
    const long quick_room = std::min(limit, target_size) - kSuccessorPadding;
    const char* const quick_end = quick_room >= 0 ? target + quick_room + 1 : target;
    long left_offset = kNoContext * kSuccessorBytes;  // of the symbol before the current one
    // The symbol at i without a fixed-width move, or the run that starts there: i ends
    // at the last symbol taken. False when the pass failed.
    auto take_slowly = [&](long& i) {
        long run = 1;
        const bool near = pass.in_place && source + i - out < kMoveGap;
        if (kRuns && rule_index.by_symbol[static_cast<unsigned char>(source[i])].copies_itself)
            out = copy_run(pass, i, out, out_end, &run);
        else
            out = rewrite_symbol(pass, i, out, out_end, near ? out : quick_end);
        i += run - 1;
        left_offset = static_cast<unsigned char>(source[i]) * kSuccessorBytes;
        return out != nullptr;
    };
    // The end of the stretch that starts at i.
    auto stretch_end = [&](long i) {
        long moves = moves_that_fit(out, quick_end);
        if (pass.in_place) moves = std::min(moves, (source + i - out) / kMoveGap);
        return source + std::min(source_length, i + moves);
    };
    long i = 0;
    while (i < source_length) {
        // Pointers rather than indices here: the loop is a few instructions shorter.
        const char* at = source + i;
        const char* end = stretch_end(i);
        for (; at < end; ++at) {
            if (kPolled && base::stop_requested()) return kPassStopped;
            const long c = static_cast<unsigned char>(*at);
            const long offset = c * kSuccessorBytes;  // the next symbol's left_offset
            // What the move needs is read before it: a store through out could change
            // any byte as far as the compiler knows, and the table would be read again.
            const Successor* chosen =
                kLeft ? &quick_successor(moves[c], left_offset) : moves[c].successors;
            if (chosen->text == nullptr) chosen = neighbour_successor(pass, at - source);
            if ((kRuns && rule_index.by_symbol[c].copies_itself) || chosen == nullptr) {
                i = at - source;
                if (!take_slowly(i)) return kPassFailed;
                at = source + i;
                end = stretch_end(i + 1);
                continue;
            }
            const long length = chosen->length;
            std::memcpy(out, chosen->text, kSuccessorPadding);
            out += length;
            if (kLeft) left_offset = offset;
        }
        i = at - source;
        if (i == source_length) break;
        // Too near the limit or the end of the buffer for a fixed-width move.
        if (kPolled && base::stop_requested()) return kPassStopped;
        if (!take_slowly(i)) return kPassFailed;
        ++i;
    }
    *out = '\0';
    *target_length = out - target;
    return kPassDone;
}

// The pass with the stop poll only when there is one, the search for runs only where
// they are long, and the left neighbour kept only when a move depends on it: each would
// otherwise cost a little on every symbol.
template <bool kPolled, bool kRuns>
static PassResult rewrite_pass(Pass& pass, char* target, long target_size, long limit,
                               long* target_length) {
    return rule_index.left_tables
               ? rewrite<kPolled, kRuns, true>(pass, target, target_size, limit, target_length)
               : rewrite<kPolled, kRuns, false>(pass, target, target_size, limit, target_length);
}

static PassResult rewrite_pass(Pass& pass, char* target, long target_size, long limit,
                               long* target_length) {
    const bool polled = base::stop_poll_in_use() != nullptr;
    const bool runs = in_long_runs(pass.source, pass.source_length);
    if (polled)
        return runs ? rewrite_pass<true, true>(pass, target, target_size, limit, target_length)
                    : rewrite_pass<true, false>(pass, target, target_size, limit, target_length);
    return runs ? rewrite_pass<false, true>(pass, target, target_size, limit, target_length)
                : rewrite_pass<false, false>(pass, target, target_size, limit, target_length);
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
    long previous_length = length;
    int pass = 1;
    // A stop leaves the last complete pass, which in place is already overwritten.
    PlainPlan plan;
    if (base::stop_poll_in_use() == nullptr)
        plan_plain_passes(rule_index, axiom, depth, limit, &plan);
    if (plan.passes > 0) {
        // Every pass ends where the last one does, which is the buffer's first bytes.
        const std::vector<long>& lengths = plan.lengths;
        char* const end = buffer(0) + lengths[plan.passes];
        expect_writes(0, lengths[plan.passes] + kSuccessorPadding + 1);
        source = end - length;
        std::memcpy(source, axiom.c_str(), length + 1);
        PlainStride stride;
        for (int passes : plan_strides(rule_index, plan)) {
            Pass state{source, length, -1, 0, -1, false, true, rule_index.quick_moves, nullptr};
            if (passes > 1) {
                build_stride(rule_index, plan.present[pass - 1], passes, &stride);
                state.moves = stride.moves;
                state.plain = stride.successors;
            }
            for (int k = 0; k < passes; ++k) show_progress(pass + k);
            pass += passes;
            char* const target = end - lengths[pass - 1];
            long target_length = 0;
            // The plan says each pass fits: a failure here is a fault of the plan, and it
            // fails the production rather than leaving a string cut short.
            if (rewrite_pass(state, target, lengths[pass - 1], lengths[pass - 1], &target_length) !=
                kPassDone)
                return -1;
            source = target;
            previous_length = lengths[pass - 2];
            length = target_length;
        }
    } else {
        std::memcpy(source, axiom.c_str(), length + 1);
    }
    // The passes that follow write into the buffer that the source is not in.
    char* target = buffer(1);
    int target_index = 1;
    for (; pass <= depth; ++pass) {
        show_progress(pass);
        // The target is expected to grow as the source did in the pass before.
        const double growth =
            previous_length > 0 ? static_cast<double>(length) / previous_length : 1.0;
        const double expected = growth * static_cast<double>(length) + kSuccessorPadding + 1;
        expect_writes(target_index, expected < size ? static_cast<long>(expected) : size);
        long target_length = 0;
        Pass state{source, length, -1, 0, -1, false, false, rule_index.quick_moves, nullptr};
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
