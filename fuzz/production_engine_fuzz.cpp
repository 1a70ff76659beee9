// The production engine on any rule set (the input read as a rule file, at most eight
// passes) with a small maximum production size from the first two bytes. The result
// must be what a large buffer gives: the same production when no pass grew past the
// small limit, else "Ran out of string space" (the large buffer's passes, one depth at
// a time, tell which).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "base/random.h"
#include "base/settings.h"
#include "fuzz_support.h"
#include "production/production_engine.h"
#include "production/production_store.h"
#include "rules/rule_reader.h"
#include "rules/rule_set.h"

namespace {

constexpr int kLargeSize = 1 << 18;
constexpr int kMaxDepth = 8;

struct Outcome {
    int result;
    std::string production;
    std::string error;
};

Outcome make(int depth, int size) {
    base::settings.random_seed = 0;
    base::seeds.kept_seed = 12345;
    base::settings.max_production_size = size;
    base::Result failure;
    const int result = production::make_production(depth, &failure);
    const long length = production::production_length();
    fuzz::expect(length <= size - production::kSpaceMargin || (result == -1 && length == 0),
                 "production past the limit");
    return {result, std::string(production::production_text(), length), failure.message};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > 4096) return 0;
    base::reset_settings();
    const int small_size = ((data[0] << 8 | data[1]) & 0x07FF) + 1;
    rules::RuleSet& set = rules::rule_set;
    set = rules::RuleSet();
    std::FILE* in = fuzz::input_stream(data + 2, size - 2);
    int depth = rules::read_rule_stream(set, in);
    std::fclose(in);
    if (depth < 0) return 0;
    depth = std::min(depth, kMaxDepth);

    const Outcome small = make(depth, small_size);
    const long small_limit = small_size - production::kSpaceMargin;
    // The large buffer pass by pass: where it fails, or where it first passes the limit.
    Outcome large{0, "", ""};
    int over_at = -1;  // the first depth whose production is longer than the small limit
    for (int d = 0; d <= depth; ++d) {
        large = make(d, kLargeSize);
        if (large.result != 0) break;
        if (over_at < 0 && static_cast<long>(large.production.size()) > small_limit) over_at = d;
    }
    if (large.result == -1 && large.error == "Ran out of string space") return 0;  // too big
    if (over_at >= 0) {
        fuzz::expect(small.result == -1 && small.error == "Ran out of string space",
                     "depth " + std::to_string(over_at) + " passes the small limit, but: " +
                         std::to_string(small.result) + " " + small.error);
    } else if (large.result == -1) {
        // The failing pass may run out of space before it meets the bad rule.
        fuzz::expect(small.result == -1, "the large buffer failed, the small one did not");
        fuzz::expect(small.error == large.error || small.error == "Ran out of string space",
                     "small: " + small.error + ", large: " + large.error);
    } else {
        fuzz::expect(small.result == 0, "failed within the limit: " + small.error);
        fuzz::expect(small.production == large.production, "productions differ");
    }
    production::release_buffers();
    return 0;
}
