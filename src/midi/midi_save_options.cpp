#include "midi/midi_save_options.h"

namespace midi {

MidiSaveOptions save_options;
char midi_file_path[256] = "";

void reset_save_options() {
    save_options = MidiSaveOptions{};
    midi_file_path[0] = '\0';
}

}  // namespace midi
