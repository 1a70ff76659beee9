// The Save interpretation as MIDI command: the save dialog with its options, then
// the file writer.
#include "midi/gui/save_midi_command.h"

#include <allegro.h>

#include <cstring>
#include <string>

#include "base/settings.h"
#include "gui/file_selector.h"
#include "gui/window.h"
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

// The names of the piece in memory, as they were when its note pass ended: loading other
// rules (or a production) before the next pass changes the rule set's names, while the
// notes are still the old piece's.
struct PieceNames {
    bool known = false;
    std::string rule_file;
    bool mutated = false;
    std::string depth_text;
    float angle = 0.0f;
    std::string map_file;  // empty: the default maps
    char midi_file_name[rules::kFileNameSize] = "";
};
static PieceNames piece;

void note_piece_in_memory() {
    const rules::RuleSet& set = rules::rule_set;
    piece.known = true;
    piece.rule_file = set.rule_file_path;
    piece.mutated = rules::rule_status.mutated != 0;
    piece.depth_text = set.depth_text;
    piece.angle = set.basic_angle;
    piece.map_file = maps::map_file_in_maps;
    static_assert(sizeof piece.midi_file_name == sizeof set.midi_file_name, "name buffers differ");
    std::memcpy(piece.midi_file_name, set.midi_file_name, sizeof piece.midi_file_name);
}

static void save_midi_file() {
    rules::RuleSet& set = rules::rule_set;
    if (!piece.known) note_piece_in_memory();
    if (gui::save_file_selector("Save MIDI file as:", piece.midi_file_name, "mid") <= 0) return;
    MidiFileInfo info;
    info.title.rule_file = piece.rule_file.c_str();
    info.title.mutated = piece.mutated;
    info.title.depth_text = piece.depth_text.c_str();
    info.title.angle = piece.angle;
    info.title.map_file = !piece.map_file.empty() ? piece.map_file.c_str() : nullptr;
    info.tempo = maps::tempo;
    if (!write_midi_file(piece.midi_file_name, info).ok) return;
    // The name chosen is the next proposal for pieces of the same rules.
    if (piece.rule_file == set.rule_file_path)
        std::memcpy(set.midi_file_name, piece.midi_file_name, sizeof set.midi_file_name);
    gui::show_saved_status(piece.midi_file_name);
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
