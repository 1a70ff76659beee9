// Starts the sound system with the settings' drivers; when that fails, the alert and
// sound off.
#include "gui/sound_setup.h"

#include <allegro.h>

#include "base/settings.h"
#include "gui/alerts.h"
#include "gui/window.h"
#include "midi/backend/alsa_library.h"

namespace gui {

int sound_setup() {
    remove_sound();
    // Allegro's ALSA drivers would print the library's own lines on the terminal while
    // they look for a card; what failed is in the alert.
    midi::quiet_alsa_messages();
    int result = install_sound(base::settings.digi_driver, base::settings.midi_driver, "");
    if (result != 0) {
        alert_box("Error initializing sound system for Quarv", allegro_error, nullptr, "OK",
                  nullptr, 13, 0);
        base::settings.digi_driver = DIGI_NONE;
        base::settings.midi_driver = MIDI_NONE;
        base::settings.sound_off = 1;
    }
    if (base::settings.sound_off == 0) load_midi_patches();
    update_option_checks();
    return result;
}

}  // namespace gui
