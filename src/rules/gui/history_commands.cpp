#include "rules/gui/history_commands.h"

#include <allegro.h>

#include "rules/rule_history.h"
#include "rules/rule_set.h"
#include "shell/gui/main_window.h"
#include "shell/settings.h"

namespace rules {

static RuleStep memory_step() {
    RuleStep step;
    step.rules = rule_set;
    step.mutated = shell::settings.mutated;
    step.rules_changed = shell::settings.rules_changed;
    step.button_colour = shell::rules_button_colour();
    return step;
}

static void update_entries() {
    shell::set_enabled(shell::kUndo, can_undo(rule_history));
    shell::set_enabled(shell::kRedo, can_redo(rule_history));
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
    shell::settings.mutated = step->mutated;
    shell::settings.rules_changed = step->rules_changed;
    shell::update_rules_button(step->button_colour);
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
