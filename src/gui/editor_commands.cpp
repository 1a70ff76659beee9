// The editor runs with the GUI library shut down, as the command shell does: a terminal
// editor then has the terminal to itself, and a GUI editor is simply waited for.
#include "gui/editor_commands.h"

#include <allegro.h>

#include <cstdio>
#include <string>

#include "gui/alerts.h"
#include "gui/core/config_file.h"
#include "gui/core/run_program.h"
#include "gui/outside_program.h"
#include "gui/window.h"

namespace gui {

// Returns 1 when an editor was chosen and stored.
static int pick_editor() {
    char path[kEditorPathSize];
    std::snprintf(path, sizeof path, "%s", editor_path);
    // Programs here have no extension to filter by: every file is offered.
    if (!open_file_prompt("Use DOS editor:", path, "")) return 0;
    std::snprintf(editor_path, sizeof editor_path, "%s", path);
    write_configuration();
    return 1;
}

int choose_editor_command() {
    pick_editor();
    return D_O_K;
}

int run_editor(const char* file_path) {
    if (editor_words(editor_path).empty()) {
        pick_editor();
        if (editor_words(editor_path).empty()) return -1;
    }
    std::string error;
    if (run_outside_gui(editor_command(editor_path, file_path), error) == -1) {
        alert_box("Can't start the editor", editor_path, error.c_str(), "OK", nullptr, 13, 0);
        return -1;
    }
    return 0;
}

}  // namespace gui
