// The Edit rule file and Edit Rules in memory commands, through the outside editor.
#include "rules/gui/edit_commands.h"

#include <allegro.h>

#include <cstdio>
#include <ctime>
#include <string>

#include "gui/alerts.h"
#include "gui/editor_commands.h"
#include "gui/window.h"
#include "rules/gui/history_commands.h"
#include "rules/gui/rule_commands.h"
#include "rules/rule_reader.h"
#include "rules/rule_set.h"
#include "rules/rule_writer.h"

namespace rules {

using gui::set_enabled;

// Set while a "file error" has left the rule table empty and its commands disabled.
static bool table_emptied = false;

// The commands that work on the rule table, as Load Rules enables and disables them.
static void set_rule_commands_enabled(bool enabled) {
    for (gui::Command c : {gui::kMutateRules, gui::kMutateRemake, gui::kRemakeInterpret,
                           gui::kSaveRuleFileAs, gui::kMakeProduction})
        set_enabled(c, enabled);
    gui::set_mutate_menu_enabled(enabled);
}

enum EditChoice { kReload = 1, kCancel = 2, kNewRuleFile = 3 };

static EditChoice ask_what_next() {
    if (rule_set.rule_file_name[0] == '\0') {
        int choice = gui::alert_box("Load a rule file?", nullptr, nullptr, "Load Rule File",
                                    "Cancel", 13, 27);
        return choice == 1 ? kNewRuleFile : kCancel;
    }
    char reload[kFileNameSize + 8];
    std::snprintf(reload, sizeof reload, "Reload %s", rule_set.rule_file_name);
    char question[kFileNameSize + 32];
    std::snprintf(question, sizeof question, "%s may have changed. Reload it?",
                  rule_set.rule_file_name);
    return static_cast<EditChoice>(
        gui::alert_box(question, nullptr, nullptr, reload, "Cancel", "New Rule File", 13, 27, 'n'));
}

int edit_rule_file_command() {
    if (gui::run_editor(rule_set.rule_file_path) != 0) return D_O_K;
    EditChoice choice = ask_what_next();
    if (choice == kCancel) return D_O_K;
    // The interpretation and the production no longer belong to the rules on disk.
    for (gui::Command c : {gui::kPlay, gui::kSaveMidi, gui::kReinterpret, gui::kInterpretProduction,
                           gui::kRemakeInterpret, gui::kSaveRuleFileAs})
        set_enabled(c, false);
    gui::redraw_icon_panel();
    if (choice == kNewRuleFile) return rules::load_make_interpret_command();
    // The loader trims its path in place: give it a copy.
    char path[kFileNameSize];
    std::snprintf(path, sizeof path, "%s", rule_set.rule_file_path);
    if (load_rule_file(rule_set, path) != 0) return D_O_K;
    gui::update_rules_button(0);
    record_rule_step();
    return rules::remake_interpret_command();
}

// The temporary file and its folder are removed however the command ends.
struct TemporaryRuleFile {
    std::string path;
    ~TemporaryRuleFile() {
        if (!path.empty()) remove_temporary_rule_file(path);
    }
};

int edit_rules_in_memory_command() {
    TemporaryRuleFile temporary;
    if (save_temporary_rule_file(rule_set, std::time(nullptr), &temporary.path) != 0) return D_O_K;
    if (gui::run_editor(temporary.path.c_str()) != 0) return D_O_K;
    if (gui::alert_box("Use the edited rules?", nullptr, nullptr, "Use Edited Rules",
                       "Discard Changes", 13, 27) != 1)
        return D_O_K;
    for (gui::Command c :
         {gui::kPlay, gui::kSaveMidi, gui::kReinterpret, gui::kInterpretProduction})
        set_enabled(c, false);
    gui::redraw_icon_panel();
    const int read = read_edited_rules(rule_set, temporary.path.c_str());
    if (read != 0) {
        // The table is empty now, as after a failed Load Rules: saving or remaking it
        // would only overwrite good rules. A bad number was told by the reader.
        set_rule_commands_enabled(false);
        table_emptied = true;
        gui::set_enabled(gui::kSaveMutatedRules, false);
        gui::redraw_icon_panel();
        if (read == -1) gui::alert_box("file error", "", "", "OK", nullptr, 13, 0);
        return D_O_K;
    }
    // A good edit after a failed one has rules again.
    if (table_emptied) set_rule_commands_enabled(true);
    table_emptied = false;
    remove_temporary_rule_file(temporary.path);
    temporary.path.clear();
    gui::update_rules_button(3);
    record_rule_step();
    return rules::remake_interpret_command();
}

}  // namespace rules
