// Allegro's Unix port keeps a driver list that modules add to at allegro_init; ours go
// in front of it with a positive priority.
#include "midi/backend/midi_drivers.h"

#include <allegro/internal/aintern.h>
#include <allegro/platform/aintunix.h>

#include <cstdio>

#include "midi/driver_id.h"

namespace midi {

static constexpr int kAheadOfTheLibrary = 1;

// The finished list starts FluidSynth, sequencer, capture, then the library's own drivers.
// Changing the order of these calls changes which driver autodetection tries first.
void register_midi_drivers() {
    // Registered last first: each one goes to the head of the list.
    _unix_register_midi_driver(kCaptureDriver, &capture_midi_driver, TRUE, kAheadOfTheLibrary);
    _unix_register_midi_driver(kSequencerDriver, &sequencer_midi_driver, TRUE, kAheadOfTheLibrary);
    _unix_register_midi_driver(kFluidSynthDriver, &fluidsynth_midi_driver, TRUE,
                               kAheadOfTheLibrary);
}

std::string midi_driver_list_text() {
    std::string text;
    // Four letters of the id and the closing zero.
    char letters[5];
    char line[160];
    // The list ends at the entry whose driver is null; a null list gives an empty text.
    for (const _DRIVER_INFO* info = _unix_midi_driver_list;
         info != nullptr && info->driver != nullptr; ++info) {
        const MIDI_DRIVER* driver = static_cast<const MIDI_DRIVER*>(info->driver);
        std::snprintf(line, sizeof line, "%-4s  %10d  %s\n", driver_letters(info->id, letters),
                      info->id, driver->ascii_name != nullptr ? driver->ascii_name : "");
        text += line;
    }
    return text;
}

MIDI_DRIVER raw_midi_driver(int id, const char* name, int (*detect)(int), int (*init)(int, int),
                            void (*exit)(int), void (*raw_midi)(int)) {
    // Starts zeroed, so a slot not filled below stays null or 0.
    MIDI_DRIVER driver = {};
    driver.id = id;
    // Only the pointer is kept, so name must live as long as the driver; a string literal does.
    driver.name = driver.desc = driver.ascii_name = name;
    driver.max_voices = 0xFFFF;  // raw MIDI: the synthesizer behind it has the voices
    driver.xmin = driver.xmax = -1;
    driver.detect = detect;
    driver.init = init;
    driver.exit = exit;
    driver.raw_midi = raw_midi;
    // The library's do-nothing stubs fill the patch and voice slots, so a call through one of them
    // has no effect. Notes reach the driver only as bytes through raw_midi.
    driver.load_patches = _dummy_load_patches;
    driver.adjust_patches = _dummy_adjust_patches;
    driver.key_on = _dummy_key_on;
    driver.key_off = _dummy_noop1;
    driver.set_volume = _dummy_noop2;
    driver.set_pitch = _dummy_noop3;
    driver.set_pan = _dummy_noop2;
    driver.set_vibrato = _dummy_noop2;
    return driver;
}

static char first_error[ALLEGRO_ERROR_SIZE] = "";

// format may hold one %s at most, which detail fills. Text longer than ALLEGRO_ERROR_SIZE is cut.
void set_driver_error(const char* format, const char* detail) {
    char text[ALLEGRO_ERROR_SIZE];
    std::snprintf(text, sizeof text, format, detail);
    ustrzcpy(allegro_error, ALLEGRO_ERROR_SIZE, text);
    // An empty first_error means that nothing is kept yet. If two drivers fail in turn,
    // allegro_error ends with the second text and first_error still holds the first.
    if (first_error[0] == '\0') std::snprintf(first_error, sizeof first_error, "%s", text);
}

// Points to the static buffer, not a copy: clear_driver_errors empties the text a caller still
// holds.
const char* first_driver_error() {
    return first_error;
}

void clear_driver_errors() {
    first_error[0] = '\0';
}

}  // namespace midi
