// The Undo and Redo commands of the rule set and the steps the other commands record.
#include "rules/gui/history_commands.h"

#include <allegro.h>

#include "base/settings.h"
#include "gui/window.h"
#include "rules/rule_history.h"
#include "rules/rule_set.h"

namespace rules {

static RuleStep memory_step() {
    RuleStep step;
    step.rules = rule_set;
    step.mutated = rules::rule_status.mutated;
    step.rules_changed = rules::rule_status.rules_changed;
    step.button_colour = gui::rules_button_colour();
    return step;
}

static void update_entries() {
    gui::set_enabled(gui::kUndo, can_undo(rule_history));
    gui::set_enabled(gui::kRedo, can_redo(rule_history));
}

void record_rule_step() {
    record_step(rule_history, memory_step());
    update_entries();
}

void note_rules_saved() {
    RuleStep* step = current_step(rule_history);
    if (step != nullptr) *step = memory_step();
}

static int restore(const RuleStep* step) {
    if (step == nullptr) return D_O_K;
    rule_set = step->rules;
    rules::rule_status.mutated = step->mutated;
    rules::rule_status.rules_changed = step->rules_changed;
    gui::update_rules_button(step->button_colour);
    update_entries();
    return D_O_K;
}

int undo_command() {
    return restore(undo_step(rule_history));
}

int redo_command() {
    return restore(redo_step(rule_history));
}

}  // namespace rules
