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
    // Overwriting in place adds no step, so the steps open to redo survive a save.
    if (step != nullptr) *step = memory_step();
}

static int restore(const RuleStep* step) {
    if (step == nullptr) return D_O_K;
    rule_set = step->rules;
    rules::rule_status.mutated = step->mutated;
    rules::rule_status.rules_changed = step->rules_changed;
    gui::update_rules_button(step->button_colour);
    // A step may be the empty table a failed load left, or the rules from before it: the
    // commands that work on the table follow what came back.
    const bool has_rules = !rule_set.axiom.empty() || !rule_set.rules.empty();
    for (gui::Command c : {gui::kMutateRules, gui::kMutateRemake, gui::kRemakeInterpret,
                           gui::kSaveRuleFileAs, gui::kMakeProduction})
        gui::set_enabled(c, has_rules);
    if (has_rules) gui::set_enabled(gui::kEditRuleFile, true);
    gui::set_mutate_menu_enabled(has_rules);
    update_entries();
    gui::redraw_icon_panel();
    return D_O_K;
}

int undo_command() {
    return restore(undo_step(rule_history));
}

int redo_command() {
    return restore(redo_step(rule_history));
}

}  // namespace rules
