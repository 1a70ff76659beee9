// Passes of plain rules worked out from symbol counts alone: how long each pass makes
// the string, and each symbol's successor after several passes at once.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "production/production_rules.h"

namespace production {

// The passes from the first on that can rewrite in place (see plan_plain_passes).
struct PlainPlan {
    int passes = 0;
    std::vector<long> lengths;                   // after each pass; [0] the axiom's
    std::vector<std::array<bool, 256>> present;  // the symbols after each pass; [0] the axiom's
};

// Plans the passes of the axiom, at most depth, that can rewrite in place: those whose
// every source symbol has a fixed successor of at least one character, so that the
// output of any first part of the source grows by no more than the whole output does,
// and that lengthen the string by at least an eighth and to at most limit characters.
// None unless every rule is plain, as then counting the symbols costs nothing worth it.
void plan_plain_passes(const RuleIndex& index, const std::string& axiom, int depth, long limit,
                       PlainPlan* plan);

// Several passes taken at once: the successor of each symbol of their source after them
// (padded as the rules' texts are), and the quick moves for these successors.
struct PlainStride {
    int passes = 1;
    std::vector<char> texts;
    Successor successors[256];  // {null, 0} for a symbol not in the source
    QuickMove moves[256];
};

// How many passes each stride takes, in order, to make passes 1 to plan.passes: from the
// last pass back, each stride takes as many as keep the successors of its source's
// symbols within a kilobyte, for the largest pass is where strides save the most.
std::vector<int> plan_strides(const RuleIndex& index, const PlainPlan& plan);

// The stride of passes passes over a source with the symbols of present.
void build_stride(const RuleIndex& index, const std::array<bool, 256>& present, int passes,
                  PlainStride* stride);

}  // namespace production
