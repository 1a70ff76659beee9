// Quarv's own MIDI drivers for Allegro's MIDI layer, so that midi_out and play_midi reach
// them like any of the library's drivers: the FluidSynth software synthesizer, the ALSA
// sequencer and the capture log. Each lives in a file of its own.
#pragma once

#include <allegro.h>

#include <string>

namespace midi {

extern MIDI_DRIVER fluidsynth_midi_driver;  // id FLSY
extern MIDI_DRIVER sequencer_midi_driver;   // id ASEQ
extern MIDI_DRIVER capture_midi_driver;     // id CAPT

// Puts the three drivers at the head of Allegro's MIDI driver list, so autodetection
// tries them first. Call after allegro_init and before the first install_sound.
void register_midi_drivers();

// One line per driver that install_sound can be given (ours and the library's): the
// four-letter id, the number and the name, e.g. "FLSY  1179407193  FluidSynth ...".
std::string midi_driver_list_text();

// A driver that takes the raw bytes of midi_out and play_midi (no voices, no patches),
// as the library's own raw MIDI drivers do. name is also its description.
MIDI_DRIVER raw_midi_driver(int id, const char* name, int (*detect)(int input),
                            int (*init)(int input, int voices), void (*exit)(int input),
                            void (*raw_midi)(int data));

// Makes the library's error text, which the sound set-up's alert shows.
void set_driver_error(const char* format, const char* detail);

// The first error text one of Quarv's drivers made since the last clear: when
// autodetection ends with no driver, the library's text is the last driver's, while the
// first (FluidSynth's) says most about why there is no sound.
const char* first_driver_error();
void clear_driver_errors();

}  // namespace midi
