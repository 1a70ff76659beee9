// The Maps menu's handler, the map editor before a note pass, Load Map and Save Map.
#include "maps/gui/map_commands.h"

#include <allegro.h>

#include <cctype>
#include <cstdio>
#include <cstring>

#include "base/report.h"
#include "base/settings.h"
#include "gui/alerts.h"
#include "gui/file_selector.h"
#include "gui/window.h"
#include "maps/gui/map_editor.h"
#include "maps/map_file.h"
#include "maps/map_model.h"
#include "rules/rule_set.h"

namespace maps {

static_assert(sizeof base::settings.map_file_name == gui::kPathSize,
              "the map file name is a path buffer of the file selector");

// The ten entries "&0" .. "&9" share this handler: the entry's digit is its map.
int map_editor_command() {
    int map = 0;
    if (active_menu != nullptr && active_menu->text != nullptr) {
        for (const char* c = active_menu->text; *c != '\0'; ++c) {
            if (std::isdigit(static_cast<unsigned char>(*c))) {
                map = *c - '0';
                break;
            }
        }
    }
    open_map_editor(map);
    return D_O_K;
}

int edit_map_before_pass() {
    return open_map_editor(0) >= 0 ? 1 : 0;
}

bool load_map_file() {
    base::Settings& settings = base::settings;
    // The selector edits its buffer even when cancelled: the map file name changes only
    // with a file that exists.
    char path[sizeof settings.map_file_name];
    std::memcpy(path, settings.map_file_name, sizeof path);
    if (!gui::open_file_prompt("Load INI/MAP File:", path, "ini;map")) return false;
    std::memcpy(settings.map_file_name, path, sizeof path);
    // The prompt found the file: one that still cannot be read (a folder, no permission,
    // a failed read) leaves the maps as they were and says why.
    const base::Result read = read_map_file(settings.map_file_name);
    if (!read.ok) base::report_message(read.message.c_str());
    refresh_editor_after_load();
    if (!read.ok) return false;
    // The maps are now the file's: nothing of them is left to save.
    maps_changed = 0;
    char loaded[80];
    std::snprintf(loaded, sizeof loaded, "Loaded map file %s", get_filename(path));
    gui::show_status(loaded);
    return true;
}

int load_map_command() {
    load_map_file();
    return D_O_K;
}

int save_map_command() {
    base::Settings& settings = base::settings;
    char path[sizeof settings.map_file_name];
    std::memcpy(path, settings.map_file_name, sizeof path);
    if (gui::save_file_selector("Save map as:", path, "ini;map") == 0) {
        gui::save_succeeded = 0;
        return D_O_K;
    }
    // The user reviews the map before it is saved; Cancel there still saves.
    open_map_editor(current_map);
    const base::Result written =
        write_map_file(path, rules::rule_set.rule_file_path, rules::rule_status.mutated != 0);
    if (!written.ok) {
        // The name that failed is no proposal for the next save: the last good one stays.
        base::report_message(written.message.c_str());
        gui::save_succeeded = 0;
        return D_O_K;
    }
    std::memcpy(settings.map_file_name, path, sizeof path);
    gui::show_saved_status(path);
    return D_O_K;
}

}  // namespace maps
