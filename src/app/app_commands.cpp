// Quit and the option toggles.
#include <allegro.h>

#include "app/commands.h"
#include "app/main_window.h"
#include "base/settings.h"
#include "gui/alerts.h"
#include "gui/sound_setup.h"
#include "gui/window.h"
#include "maps/gui/map_commands.h"
#include "maps/map_model.h"
#include "rules/gui/rule_commands.h"
#include "rules/rule_set.h"

namespace app {

// Handles quitting and the sound, draw and auto-play options. The toggles flip a field of the
// shared settings and then refresh the menu's check marks, so the marks follow the settings. Only
// quit_command can close the window, after offering to save changed rules and maps.
int quit_command() {
    // Set before the saves and tested after them: a save that clears it keeps the window open.
    gui::save_succeeded = 1;
    if (rules::rule_status.rules_changed || maps::maps_changed) {
        // One stray Enter must not throw the changes away: it saves them.
        int choice =
            gui::alert_box_focused("Really want to quit?", "", "(Changes not saved)", "Yes, quit",
                                   "Save, then quit", "Cancel", 'y', 's', 27, 2);
        if (choice == 1) return D_CLOSE;
        if (choice == 2) {
            if (rules::rule_status.rules_changed) rules::save_rule_file_as_command();
            if (maps::maps_changed) maps::save_map_command();
            if (gui::save_succeeded) return D_CLOSE;
        }
    } else if (gui::alert_box("Really want to quit?", nullptr, nullptr, "Yes", "Cancel", 'y', 27) ==
               1) {
        return D_CLOSE;
    }
    gui::save_succeeded = 0;
    return D_O_K;
}

int sound_toggle_command() {
    if (base::settings.sound_off == 0) {
        remove_sound();
        base::settings.sound_off = 1;
        gui::update_option_checks();
        return D_O_K;
    }
    // Driver 0 means none, as option Q leaves it, so turning sound on falls back to detection.
    if (base::settings.midi_driver == 0) base::settings.midi_driver = MIDI_AUTODETECT;
    if (base::settings.digi_driver == 0) base::settings.digi_driver = DIGI_AUTODETECT;
    base::settings.sound_off = 0;
    // When set-up fails the option goes back to off, and the check mark with it.
    if (gui::sound_setup() != 0) base::settings.sound_off = 1;
    gui::update_option_checks();
    return D_O_K;
}

int draw_toggle_command() {
    base::settings.draw = !base::settings.draw;
    gui::update_option_checks();
    return D_O_K;
}

int auto_play_toggle_command() {
    base::settings.auto_play = !base::settings.auto_play;
    gui::update_option_checks();
    return D_O_K;
}

}  // namespace app
