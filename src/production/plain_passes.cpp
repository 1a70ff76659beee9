// A stride's successors are found by rewriting each symbol on its own, which plain rules
// allow: without contexts or draws a symbol's successor does not depend on the others.
#include "production/plain_passes.h"

#include <algorithm>

namespace production {

constexpr long kStrideSuccessor = 1024;  // characters at most of a stride's successor
constexpr int kStridePasses = 16;        // passes at most of one stride

// Works on a histogram of symbols instead of the string: a plain rule turns n copies of a symbol
// into n copies of its successor, so order does not matter for lengths. A refused plan leaves
// passes at 0, and make_passes then makes every pass from buffer to buffer.
void plan_plain_passes(const RuleIndex& index, const std::string& axiom, int depth, long limit,
                       PlainPlan* plan) {
    plan->passes = 0;
    plan->lengths.assign(1, static_cast<long>(axiom.size()));
    plan->present.assign(1, {});
    for (const SymbolRules& group : index.by_symbol)
        if (group.fixed == nullptr || group.fixed_length == 0 || depth < 1) return;
    long counts[256] = {};
    for (char c : axiom) ++counts[static_cast<unsigned char>(c)];
    for (int c = 0; c < 256; ++c) plan->present[0][c] = counts[c] > 0;
    for (int pass = 1; pass <= depth; ++pass) {
        long next[256] = {};
        long length = 0;
        for (int c = 0; c < 256; ++c) {
            if (counts[c] == 0) continue;
            const SymbolRules& group = index.by_symbol[c];
            long added = 0;
            // The sum is tested before the symbols are counted on, so the entries of next add up
            // to at most limit and cannot overflow. Returning here keeps the passes already
            // planned.
            if (__builtin_mul_overflow(counts[c], group.fixed_length, &added) ||
                __builtin_add_overflow(length, added, &length) || length > limit)
                return;
            for (long k = 0; k < group.fixed_length; ++k)
                next[static_cast<unsigned char>(group.fixed[k])] += counts[c];
        }
        const long before = plan->lengths.back();
        // The eighth is a whole-number division: from 80 characters a pass must reach 90, but
        // below 8 it asks for 0, so the second test stops a pass that keeps the length.
        if (length - before < before / 8 || length == before) return;
        plan->lengths.push_back(length);
        plan->present.emplace_back();
        for (int c = 0; c < 256; ++c) plan->present.back()[c] = next[c] > 0;
        std::copy(next, next + 256, counts);
        plan->passes = pass;
    }
}

// The lengths of the symbols' successors one pass after lengths, held at most one past
// kStrideSuccessor.
static std::array<long, 256> one_pass_on(const RuleIndex& index,
                                         const std::array<long, 256>& lengths) {
    // A symbol's successor after n + 1 passes is its one-pass successor with each symbol grown for
    // n passes, so the known lengths are summed. For F to FF they run 2, 4, up to 1024 after ten
    // passes, then stay at 1025, which still reads as too long.
    std::array<long, 256> next;
    for (int c = 0; c < 256; ++c) {
        const SymbolRules& group = index.by_symbol[c];
        long length = 0;
        for (long k = 0; k < group.fixed_length && length <= kStrideSuccessor; ++k)
            length += lengths[static_cast<unsigned char>(group.fixed[k])];
        next[c] = std::min(length, kStrideSuccessor + 1);
    }
    return next;
}

std::vector<int> plan_strides(const RuleIndex& index, const PlainPlan& plan) {
    std::array<long, 256> one;  // each symbol's successor length after one pass
    for (int c = 0; c < 256; ++c) one[c] = index.by_symbol[c].fixed_length;
    std::vector<int> strides;
    for (int last = plan.passes; last > 0;) {
        int passes = 1;
        std::array<long, 256> lengths = one;  // after passes passes
        while (passes < last && passes < kStridePasses) {
            const std::array<long, 256> next = one_pass_on(index, lengths);
            // One more pass would start the stride a pass earlier: with last 10 and passes 3, a
            // fourth pass reads the string after pass 6. A single pass is taken whatever its
            // successor lengths, so last always falls.
            const std::array<bool, 256>& present = plan.present[last - passes - 1];
            bool fits = true;
            for (int c = 0; c < 256; ++c)
                fits = fits && !(present[c] && next[c] > kStrideSuccessor);
            if (!fits) break;
            lengths = next;
            ++passes;
        }
        strides.push_back(passes);
        last -= passes;
    }
    // The strides were chosen from the last pass back. Thirteen doubling passes of F give 10, then
    // 3, and are run as 3, then 10.
    std::reverse(strides.begin(), strides.end());
    return strides;
}

void build_stride(const RuleIndex& index, const std::array<bool, 256>& present, int passes,
                  PlainStride* stride) {
    stride->passes = passes;
    stride->texts.clear();
    long offsets[256], lengths[256];
    std::string text, next;
    for (int c = 0; c < 256; ++c) {
        // Offsets are kept, not pointers, because a later insert may move the texts.
        offsets[c] = -1;
        lengths[c] = 0;
        if (!present[c]) continue;
        text.assign(1, static_cast<char>(c));
        for (int pass = 0; pass < passes; ++pass) {
            next.clear();
            for (char s : text) {
                const SymbolRules& group = index.by_symbol[static_cast<unsigned char>(s)];
                next.append(group.fixed, group.fixed_length);
            }
            text.swap(next);
        }
        offsets[c] = static_cast<long>(stride->texts.size());
        lengths[c] = static_cast<long>(text.size());
        stride->texts.insert(stride->texts.end(), text.begin(), text.end());
        // A fixed-width move reads kSuccessorPadding bytes even for a shorter text, so these zeros
        // keep the read inside the vector.
        stride->texts.insert(stride->texts.end(), kSuccessorPadding, '\0');
    }
    // The texts no longer grow: their addresses hold from here on.
    static const Successor slow_path = {nullptr, 0};
    for (int c = 0; c < 256; ++c) {
        Successor& successor = stride->successors[c];
        successor = {offsets[c] < 0 ? nullptr : stride->texts.data() + offsets[c], lengths[c]};
        // A longer successor gets the null text of slow_path, which sends rewrite() to
        // rewrite_symbol() and the length kept in successors. The quick moves point into this
        // stride itself, so it must stay in place while a pass uses them.
        const bool quick = successor.text != nullptr && lengths[c] <= kSuccessorPadding;
        stride->moves[c] = {quick ? &successor : &slow_path, 0};
    }
}

}  // namespace production
