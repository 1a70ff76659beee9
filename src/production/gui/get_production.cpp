// Get Production: a production file read back as the production, ready to interpret.
#include <allegro.h>

#include <cstdio>
#include <cstring>

#include "gui/window.h"
#include "production/gui/production_file_commands.h"
#include "production/production_file.h"
#include "production/production_store.h"
#include "rules/rule_set.h"

namespace production {

int get_production_command() {
    rules::RuleSet& set = rules::rule_set;
    char path[rules::kFileNameSize];
    // The selector edits its buffer even when cancelled: the name changes only with a choice.
    static_assert(sizeof path == sizeof set.production_file_name, "file name buffers differ");
    std::memcpy(path, set.production_file_name, sizeof path);
    if (!gui::open_file_prompt("Get Production File:", path, "out")) return D_O_K;
    std::memcpy(set.production_file_name, path, sizeof path);
    if (get_production_file(set, path) == 0) {
        gui::set_enabled(gui::kInterpretProduction, true);
        char loaded[80];
        std::snprintf(loaded, sizeof loaded, "Loaded production %s", get_filename(path));
        gui::show_status(loaded);
    } else if (production_length() == 0) {
        // A file too long for the buffer leaves no production: nothing to interpret.
        gui::set_enabled(gui::kInterpretProduction, false);
        gui::set_enabled(gui::kReinterpret, false);
    }
    gui::redraw_icon_panel();
    return D_O_K;
}

}  // namespace production
