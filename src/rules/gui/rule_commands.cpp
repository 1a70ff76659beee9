// The commands that load, save and mutate rules, alone or followed by a production and
// an interpretation.
#include "rules/gui/rule_commands.h"

#include <allegro.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>

#include "gui/file_selector.h"
#include "gui/window.h"
#include "rules/file_names.h"
#include "rules/gui/history_commands.h"
#include "rules/mutate.h"
#include "rules/rule_set.h"
#include "rules/rule_writer.h"

namespace rules {

static bool file_taken(const char* path) {
    return access(path, F_OK) == 0;
}

int save_rule_file_as_command() {
    char path[kFileNameSize];
    // Unsaved mutations go to a new file by default: a quick Enter must not put them over
    // the rule file they came from.
    if (rule_status.mutated && rule_status.rules_changed)
        untaken_file_name(rule_set.mutation_file_name, path, file_taken);
    else
        std::snprintf(path, sizeof path, "%s", rule_set.rule_file_path);
    if (gui::save_file_selector("Save rules as:", path, "l;ls;qv") == 0 ||
        save_rule_file(rule_set, path, std::time(nullptr)) != 0) {
        gui::save_succeeded = 0;
        return D_O_K;
    }
    gui::update_rules_button(0);
    note_rules_saved();
    gui::show_saved_status(path);
    return D_O_K;
}

int mutate_rules_command() {
    int result = mutate_rules(rule_set);
    if (result != -1) gui::set_enabled(gui::kSaveMutatedRules, true);
    if (result == 1) {
        gui::update_rules_button(2);
        record_rule_step();
    }
    return D_O_K;
}

int mutate_remake_command() {
    mutate_rules_command();
    return rules::remake_interpret_command();
}

int save_mutated_rules_command() {
    if (gui::save_file_selector("Save mutated rules as:", rule_set.mutation_file_name, "l;ls;qv") ==
        0)
        return D_O_K;
    if (save_mutated_rules(rule_set, rule_set.mutation_file_name, std::time(nullptr)) == 0) {
        note_rules_saved();
        gui::show_saved_status(rule_set.mutation_file_name);
    }
    return D_O_K;
}

}  // namespace rules
