// Starts the sound system with the settings' drivers; when that fails, the alert and
// sound off.
#include "gui/sound_setup.h"

#include <allegro.h>

#include <cstdio>

#include "base/settings.h"
#include "gui/alerts.h"
#include "gui/window.h"
#include "midi/backend/alsa_library.h"
#include "midi/backend/midi_drivers.h"
#include "midi/driver_id.h"

namespace gui {

// Why no MIDI driver plays although one was asked for: install_sound succeeds with the
// silent driver when autodetection finds none, or when no driver has the id asked for.
// The detail is the first driver's own reason (FluidSynth's, as a rule).
static void no_midi_driver_reason(char* reason, size_t size, char* detail, size_t detail_size) {
    const int asked = base::settings.midi_driver;
    char letters[5];
    detail[0] = '\0';
    if (asked == MIDI_AUTODETECT) {
        std::snprintf(reason, size, "No MIDI driver found");
        std::snprintf(
            detail, detail_size, "%s",
            midi::first_driver_error()[0] != '\0' ? midi::first_driver_error() : allegro_error);
    } else if (midi::driver_letters(asked, letters)[0] != '\0') {
        std::snprintf(reason, size, "No MIDI driver %s", letters);
    } else {
        std::snprintf(reason, size, "No MIDI driver %d", asked);
    }
}

int sound_setup() {
    remove_sound();
    allegro_error[0] = '\0';
    midi::clear_driver_errors();
    // Allegro's ALSA drivers would print the library's own lines on the terminal while
    // they look for a card; what failed is in the alert.
    midi::quiet_alsa_messages();
    int result = install_sound(base::settings.digi_driver, base::settings.midi_driver, "");
    char reason[ALLEGRO_ERROR_SIZE];
    char detail[ALLEGRO_ERROR_SIZE] = "";
    std::snprintf(reason, sizeof reason, "%s", allegro_error);
    if (result == 0 && base::settings.midi_driver != MIDI_NONE &&
        (::midi_driver == nullptr || ::midi_driver->id == MIDI_NONE)) {
        no_midi_driver_reason(reason, sizeof reason, detail, sizeof detail);
        remove_sound();
        result = -1;
    }
    if (result != 0) {
        alert_box("Error initializing sound system for Quarv", reason,
                  detail[0] != '\0' ? detail : nullptr, "OK", nullptr, 13, 0);
        base::settings.digi_driver = DIGI_NONE;
        base::settings.midi_driver = MIDI_NONE;
        base::settings.sound_off = 1;
    }
    if (base::settings.sound_off == 0) load_midi_patches();
    update_option_checks();
    return result;
}

}  // namespace gui
