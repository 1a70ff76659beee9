#include "gui/sound_setup.h"

#include <allegro.h>

#include "gui/alerts.h"
#include "app/main_window.h"
#include "base/settings.h"

namespace shell {

int sound_setup() {
    remove_sound();
    int result = install_sound(settings.digi_driver, settings.midi_driver, "");
    if (result != 0) {
        alert_box("Error initializing sound system for Quarv", allegro_error, nullptr, "OK",
                  nullptr, 13, 0);
        settings.digi_driver = DIGI_NONE;
        settings.midi_driver = MIDI_NONE;
        settings.sound_off = 1;
    }
    if (settings.sound_off == 0) load_midi_patches();
    update_option_checks();
    return result;
}

}  // namespace shell
