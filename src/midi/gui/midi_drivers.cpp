// Allegro's Unix port keeps a driver list that modules add to at allegro_init; ours go
// in front of it with a positive priority.
#include "midi/gui/midi_drivers.h"

#include <allegro/internal/aintern.h>
#include <allegro/platform/aintunix.h>

#include <cstdio>

#include "midi/driver_id.h"

namespace midi {

static constexpr int kAheadOfTheLibrary = 1;

void register_midi_drivers() {
    // Registered last first: each one goes to the head of the list.
    _unix_register_midi_driver(kCaptureDriver, &capture_midi_driver, TRUE, kAheadOfTheLibrary);
    _unix_register_midi_driver(kSequencerDriver, &sequencer_midi_driver, TRUE, kAheadOfTheLibrary);
    _unix_register_midi_driver(kFluidSynthDriver, &fluidsynth_midi_driver, TRUE, kAheadOfTheLibrary);
}

std::string midi_driver_list_text() {
    std::string text;
    char letters[5];
    char line[160];
    for (const _DRIVER_INFO* info = _unix_midi_driver_list; info != nullptr && info->driver != nullptr; ++info) {
        const MIDI_DRIVER* driver = static_cast<const MIDI_DRIVER*>(info->driver);
        std::snprintf(line, sizeof line, "%-4s  %10d  %s\n", driver_letters(info->id, letters), info->id,
                      driver->ascii_name != nullptr ? driver->ascii_name : "");
        text += line;
    }
    return text;
}

void set_driver_error(const char* format, const char* detail) {
    char text[ALLEGRO_ERROR_SIZE];
    std::snprintf(text, sizeof text, format, detail);
    ustrzcpy(allegro_error, ALLEGRO_ERROR_SIZE, text);
}

}  // namespace midi
