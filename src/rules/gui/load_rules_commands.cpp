// Load Rules and the commands that chain it with a production and an interpretation.
#include <allegro.h>

#include <cstring>

#include "gui/alerts.h"
#include "gui/window.h"
#include "interp/gui/interpret_commands.h"
#include "production/gui/production_commands.h"
#include "production/production_engine.h"
#include "rules/gui/history_commands.h"
#include "rules/gui/rule_commands.h"
#include "rules/rule_reader.h"
#include "rules/rule_set.h"

namespace rules {

int load_rules_command() {
    rules::RuleSet& set = rules::rule_set;
    if (rules::rule_status.rules_changed) {
        int choice = gui::alert_box("Unsaved rule changes", "Do you want to save?", "", "Save",
                                    "Don't save", "Cancel", 13, 0, 27);
        if (choice == 3) {
            production::stop_sequence();
            return D_O_K;
        }
        if (choice == 1) rules::save_rule_file_as_command();
    }
    production::begin_sequence();
    // The selector edits its buffer even when the user cancels: the rule file path
    // changes only with a file that loads.
    char path[sizeof set.rule_file_path];
    std::memcpy(path, set.rule_file_path, sizeof path);
    if (!gui::open_file_prompt("Load Rule File:", path, "l;ls;qv")) {
        production::stop_sequence();
        return D_O_K;
    }
    return load_rules_from(path);
}

int load_rules_from(char* path) {
    rules::RuleSet& set = rules::rule_set;
    gui::set_enabled(gui::kMakeProduction, false);
    gui::set_enabled(gui::kReinterpret, false);
    gui::set_enabled(gui::kInterpretProduction, false);
    if (rules::load_rule_file(set, path) != 0) {
        // The table is empty now: saving or mutating it would only overwrite good rules.
        for (gui::Command c :
             {gui::kMutateRules, gui::kMutateRemake, gui::kRemakeInterpret, gui::kSaveRuleFileAs})
            gui::set_enabled(c, false);
        gui::set_mutate_menu_enabled(false);
        production::stop_sequence();
        // The emptied table is a step of its own: Undo brings back the rules from before.
        rules::record_rule_step();
        gui::redraw_icon_panel();
        return D_O_K;
    }
    for (gui::Command c : {gui::kEditRuleFile, gui::kMutateRules, gui::kMutateRemake,
                           gui::kMakeProduction, gui::kRemakeInterpret, gui::kSaveRuleFileAs})
        gui::set_enabled(c, true);
    gui::set_mutate_menu_enabled(true);
    gui::set_enabled(gui::kSaveMutatedRules, false);
    gui::update_rules_button(0);
    rules::record_rule_step();
    gui::redraw_icon_panel();
    return D_O_K;
}

int load_make_interpret_command() {
    load_rules_command();
    if (production::sequence_stopped()) return D_O_K;
    production::make_production_command();
    if (production::sequence_stopped() || production::sequence_failed()) return D_O_K;
    return interp::interpret_production_command();
}

int remake_interpret_command() {
    production::remake_command();
    if (production::sequence_stopped() || production::sequence_failed()) return D_O_K;
    return interp::interpret_production_command();
}

}  // namespace rules
