// The Save interpretation as MIDI command: the save dialog with its options, then
// the file writer.
#include "midi/gui/save_midi_command.h"

#include <allegro.h>

#include "base/settings.h"
#include "gui/file_selector.h"
#include "interp/event_list.h"
#include "maps/map_file.h"
#include "maps/map_model.h"
#include "midi/midi_codes.h"
#include "midi/midi_export.h"
#include "midi/midi_save_options.h"
#include "midi/tick_counter.h"
#include "rules/rule_set.h"

namespace midi {

// Silences whatever is sounding before the selector takes the screen.
static void all_notes_off() {
    if (base::settings.sound_off) return;
    for (const interp::MidiNoteList& list : interp::midinotelist) {
        unsigned char message[3] = {static_cast<unsigned char>(kControlChange | list.channel),
                                    kAllNotesOff, 0};
        midi_out(message, 3);
    }
}

static void save_midi_file() {
    rules::RuleSet& set = rules::rule_set;
    if (gui::save_file_selector("Save MIDI file as:", set.midi_file_name, "mid") <= 0) return;
    MidiFileInfo info;
    info.title.rule_file = set.rule_file_path;
    info.title.mutated = rules::rule_status.mutated != 0;
    info.title.depth_text = set.depth_text;
    info.title.angle = set.basic_angle;
    info.title.map_file = maps::map_file_in_maps[0] != '\0' ? maps::map_file_in_maps : nullptr;
    info.tempo = maps::tempo;
    write_midi_file(set.midi_file_name, info);
}

void connect_save_options() {
    gui::set_midi_save_options(
        {&save_options.split_by_program, &save_options.write_text_info, &save_options.loop_count});
}

// The player's clock keeps counting while the selector is open; the counter is put back
// afterwards so that playback goes on where it was.
int save_midi_command() {
    const int64_t kept_tick = tick_counter;
    all_notes_off();
    save_midi_file();
    tick_counter = kept_tick;
    return D_O_K;
}

}  // namespace midi
