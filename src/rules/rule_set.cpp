// The one RuleSet of the program and the helpers every reader of the table shares.
#include "rules/rule_set.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace rules {

// Keeps the rule table and its status flags as globals, with helpers that take the set as a
// parameter and so work on a copy too. They empty it, list it, split a rule and keep numbers and
// their texts in step.
RuleSet rule_set;
RuleStatus rule_status;

void free_rules(RuleSet& set) {
    set.rules.clear();
    set.rules.shrink_to_fit();
}

std::string rule_list_text(const RuleSet& set) {
    std::string text;
    try {
        for (const std::string& rule : set.rules) {
            text += rule;
            text += '\n';
        }
    } catch (const std::bad_alloc&) {
        text.clear();  // the dialog shows an empty rule box rather than a partial one
    }
    return text;
}

const char* successor_of(const std::string& rule) {
    if (rule.empty()) return rule.c_str();
    // The search starts at the second character, so a predecessor that is itself "=" is passed
    // over: "==F" gives "F".
    const char* equals = std::strchr(rule.c_str() + 1, '=');
    return equals != nullptr ? equals + 1 : rule.c_str() + rule.size();
}

void set_text_forms(RuleSet& set, int depth) {
    // The depth comes from the argument; set.depth is neither read nor changed here.
    std::snprintf(set.depth_text, sizeof set.depth_text, "%d", depth);
    std::snprintf(set.angle_text, sizeof set.angle_text, "%3.2f", set.basic_angle);
    std::snprintf(set.thickness_text, sizeof set.thickness_text, "%3.2f", set.thickness);
    std::snprintf(set.rule_heading, sizeof set.rule_heading,
                  "transformation rules (%d):", static_cast<int>(set.rules.size()));
}

bool take_typed_number(char* text, size_t text_size, float* value) {
    // Text without a number reads as 0 and is taken; "1e39" becomes an infinite float and is
    // refused.
    const float typed = static_cast<float>(std::atof(text));
    if (std::isfinite(typed)) {
        *value = typed;
        return true;
    }
    std::snprintf(text, text_size, "%3.2f", static_cast<double>(*value));
    return false;
}

}  // namespace rules
