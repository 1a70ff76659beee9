// The rule file reader on any bytes. Whatever it accepts, each of the three writers
// (Save Rule File As, the temporary file, Save Mutated rules) must write so that the
// reader takes back the same rules, axiom and depth, and the angle and thickness as the
// writer printed them; writing what was read back gives the same bytes again. Then the
// rules are mutated once and must survive Save Mutated rules the same way.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "base/random.h"
#include "base/settings.h"
#include "fuzz_support.h"
#include "rules/mutate.h"
#include "rules/rule_reader.h"
#include "rules/rule_set.h"
#include "rules/rule_writer.h"

namespace {

const std::time_t kWhen = 914239090;

int read_text(rules::RuleSet& set, const std::string& text) {
    std::FILE* in = fuzz::input_stream(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    const int depth = rules::read_rule_stream(set, in);
    std::fclose(in);
    return depth;
}

float printed(const char* format, float value) {
    char text[512];
    std::snprintf(text, sizeof text, format, static_cast<double>(value));
    return static_cast<float>(std::atof(text));
}

std::string write_with(int writer, const rules::RuleSet& set) {
    return fuzz::written([&](std::FILE* out) {
        if (writer == 0) return rules::write_rule_file(out, set, "F.LS", kWhen);
        if (writer == 1) return rules::write_temporary_rule_file(out, set, kWhen);
        return rules::write_mutated_rules(out, set, "M.QV", kWhen);
    });
}

void check_read_back(const rules::RuleSet& set, int depth, const char* stage) {
    static const char* const kFormats[] = {"%3.3f", "%3.3f", "%f"};
    for (int writer = 0; writer < 3; ++writer) {
        const std::string where = std::string(stage) + ", writer " + std::to_string(writer);
        const std::string text = write_with(writer, set);
        rules::RuleSet back;
        const int back_depth = read_text(back, text);
        fuzz::expect(back_depth == depth, where + ": depth " + std::to_string(back_depth) +
                                              " read back, " + std::to_string(depth) + " written");
        fuzz::expect(back.axiom == set.axiom, where + ": axiom '" + back.axiom + "' read back");
        fuzz::expect(back.rules == set.rules, where + ": rules differ after reading back");
        const float angle = printed(kFormats[writer], set.basic_angle);
        const float thickness = printed(kFormats[writer], set.thickness);
        fuzz::expect(back.basic_angle == angle, where + ": angle differs after reading back");
        fuzz::expect(back.thickness == thickness, where + ": thickness differs after reading back");
        rules::set_text_forms(back, back_depth);
        std::snprintf(back.rule_file_name, sizeof back.rule_file_name, "%s", set.rule_file_name);
        fuzz::expect(write_with(writer, back) == text, where + ": second save differs");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 16) return 0;
    base::reset_settings();
    rules::RuleSet set;
    std::FILE* in = fuzz::input_stream(data, size);
    const int depth = rules::read_rule_stream(set, in);
    std::fclose(in);
    if (depth < 0) return 0;
    fuzz::expect(set.rules.size() <= static_cast<size_t>(rules::kMaxRules), "too many rules");
    rules::set_text_forms(set, depth);
    std::snprintf(set.rule_file_name, sizeof set.rule_file_name, "F.LS");
    check_read_back(set, depth, "as read");

    // One Mutate rules command, seeded from the input, on sets small enough that its
    // searches do not slow the reader's runs down.
    size_t rule_bytes = 0;
    for (const std::string& rule : set.rules) rule_bytes += rule.size();
    if (rule_bytes > 1024) return 0;
    uint32_t seed = 0;
    for (size_t i = 0; i < size && i < 4; ++i) seed = seed << 8 | data[i];
    base::seed_random(seed);
    rules::mutate_rules(set);
    rules::set_text_forms(set, depth);
    if (set.axiom.empty() && !set.rules.empty()) return 0;  // not a set a file can hold
    check_read_back(set, depth, "mutated");
    return 0;
}
