#include "rules/gui/edit_commands.h"

#include <allegro.h>

#include <cstdio>
#include <ctime>

#include "rules/rule_reader.h"
#include "rules/rule_set.h"
#include "rules/rule_writer.h"
#include "shell/gui/alerts.h"
#include "shell/gui/commands.h"
#include "shell/gui/editor_commands.h"
#include "shell/gui/main_window.h"

namespace rules {

using shell::set_enabled;

enum EditChoice { kReload = 1, kCancel = 2, kNewRuleFile = 3 };

static EditChoice ask_what_next() {
    if (rule_set.rule_file_name[0] == '\0') {
        int choice =
            shell::alert_box(nullptr, nullptr, nullptr, "Load Rule File", "Cancel", 13, 27);
        return choice == 1 ? kNewRuleFile : kCancel;
    }
    char reload[kFileNameSize + 8];
    std::snprintf(reload, sizeof reload, "Reload %s", rule_set.rule_file_name);
    return static_cast<EditChoice>(shell::alert_box(nullptr, nullptr, nullptr, reload, "Cancel",
                                                    "New Rule File", 13, 27, 'n'));
}

int edit_rule_file_command() {
    if (shell::run_editor(rule_set.rule_file_path) != 0) return D_O_K;
    EditChoice choice = ask_what_next();
    if (choice == kCancel) return D_O_K;
    // The interpretation and the production no longer belong to the rules on disk.
    for (shell::Command c :
         {shell::kPlay, shell::kSaveMidi, shell::kReinterpret, shell::kInterpretProduction,
          shell::kRemakeInterpret, shell::kSaveRuleFileAs})
        set_enabled(c, false);
    shell::redraw_icon_panel();
    if (choice == kNewRuleFile) return shell::load_make_interpret_command();
    // The loader trims its path in place: give it a copy.
    char path[kFileNameSize];
    std::snprintf(path, sizeof path, "%s", rule_set.rule_file_path);
    if (load_rule_file(rule_set, path) != 0) return D_O_K;
    shell::update_rules_button(0);
    return shell::remake_interpret_command();
}

int edit_rules_in_memory_command() {
    if (save_temporary_rule_file(rule_set, kTemporaryRuleFile, std::time(nullptr)) != 0)
        return D_O_K;
    if (shell::run_editor(kTemporaryRuleFile) != 0) return D_O_K;
    if (shell::alert_box(nullptr, nullptr, nullptr, "Use Edited Rules", "Discard Changes", 13,
                         27) != 1)
        return D_O_K;
    for (shell::Command c :
         {shell::kPlay, shell::kSaveMidi, shell::kReinterpret, shell::kInterpretProduction})
        set_enabled(c, false);
    shell::redraw_icon_panel();
    const int read = read_edited_rules(rule_set, kTemporaryRuleFile);
    if (read == -1) shell::alert_box("file error", "", "", "OK", nullptr, 13, 0);
    if (read != 0) return D_O_K;
    shell::update_rules_button(3);
    return shell::remake_interpret_command();
}

}  // namespace rules
