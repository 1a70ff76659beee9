// The MIDI save options of the run and their defaults.
#include "midi/midi_save_options.h"

namespace midi {

MidiSaveOptions save_options;

void reset_save_options() {
    save_options = MidiSaveOptions{};
}

}  // namespace midi
