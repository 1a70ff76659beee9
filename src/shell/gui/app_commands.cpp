// Quit and the option toggles.
#include <allegro.h>

#include "maps/gui/map_commands.h"
#include "rules/gui/rule_commands.h"
#include "shell/gui/alerts.h"
#include "shell/gui/commands.h"
#include "shell/gui/main_window.h"
#include "shell/gui/sound_setup.h"
#include "shell/settings.h"

namespace shell {

// Carries out Quit and the toggles for sound, drawing and auto play. Each returns D_CLOSE to end
// the Allegro dialog or D_O_K to keep it running, and the toggles refresh the option checks after
// changing a setting.
int save_succeeded = 1;

int quit_command() {
    // Set before the save commands run and read after them: quitting goes ahead only if the flag
    // is still 1 by then.
    save_succeeded = 1;
    if (settings.rules_changed || settings.maps_changed) {
        // One stray Enter must not throw the changes away: it saves them.
        int choice = alert_box_focused("Really want to quit?", "", "(Changes not saved)",
                                       "Yes, quit", "Save, then quit", "Cancel", 'y', 's', 27, 2);
        if (choice == 1) return D_CLOSE;
        if (choice == 2) {
            if (settings.rules_changed) rules::save_rule_file_as_command();
            if (settings.maps_changed) maps::save_map_command();
            if (save_succeeded) return D_CLOSE;
        }
    } else if (alert_box("Really want to quit?", nullptr, nullptr, "Yes", "Cancel", 'y', 27) == 1) {
        return D_CLOSE;
    }
    save_succeeded = 0;
    return D_O_K;
}

int sound_toggle_command() {
    if (settings.sound_off == 0) {
        remove_sound();
        settings.sound_off = 1;
        update_option_checks();
        return D_O_K;
    }
    // A driver number of 0, as option Q leaves it, would keep that part silent, so it becomes
    // autodetect first.
    if (settings.midi_driver == 0) settings.midi_driver = MIDI_AUTODETECT;
    if (settings.digi_driver == 0) settings.digi_driver = DIGI_AUTODETECT;
    settings.sound_off = 0;
    // When the set-up fails the setting goes back to off, before the checks are refreshed from it.
    if (sound_setup() != 0) settings.sound_off = 1;
    update_option_checks();
    return D_O_K;
}

int draw_toggle_command() {
    settings.draw = !settings.draw;
    update_option_checks();
    return D_O_K;
}

int auto_play_toggle_command() {
    settings.auto_play = !settings.auto_play;
    update_option_checks();
    return D_O_K;
}

}  // namespace shell
