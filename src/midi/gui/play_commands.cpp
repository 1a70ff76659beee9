// The piece's MIDI messages go through Allegro's midi_out, the one path to whatever
// MIDI driver the sound set-up installed.
#include "midi/gui/play_commands.h"

#include <allegro.h>

#include <string>

#include "base/settings.h"
#include "gui/alerts.h"
#include "gui/file_selector.h"
#include "gui/window.h"
#include "interp/interpret_commands.h"
#include "interp/pass.h"
#include "maps/map_model.h"
#include "midi/gui/player_window.h"
#include "midi/gui/tick_clock.h"
#include "midi/midi_file_check.h"
#include "midi/playback.h"

namespace midi {

static MIDI* midi_file = nullptr;                 // the file from disk while it is held
static char midi_file_path[gui::kPathSize] = "";  // kept between uses

static void send_to_driver(const uint8_t* bytes, int length) {
    midi_out(const_cast<unsigned char*>(bytes), length);
}

int play_command() {
    stop_midi_file_command();
    // A piece of no length or a tempo below 1 has no clock to play by.
    if (interp::current_piece.total_time == 0 || maps::tempo < 1) {
        gui::alert_ok("Total time of piece is 0. Done.");
        return D_O_K;
    }
    set_message_sink(send_to_driver);
    playback.length = interp::current_piece.total_time;
    playback.send_all_due = true;
    start_tick_timer(maps::tempo);
    run_player_window();
    return D_O_K;
}

int play_midi_file_command() {
    if (base::settings.sound_off) {
        gui::alert_ok("Sound is turned off");
        return D_O_K;
    }
    if (gui::open_file_prompt("MIDI File to play:", midi_file_path, "mid") == 0) return D_O_K;
    stop_midi_file_command();
    // The library's loader believes every length in the file: it is given only files
    // whose structure holds.
    std::string reason;
    const int checked = check_midi_file(midi_file_path, &reason);
    if (checked < 0) {
        gui::alert_ok(reason.c_str());  // "Can't read PATH: REASON"
        return D_O_K;
    }
    if (checked > 0) {
        const std::string line = "not a valid MIDI file: " + reason;
        gui::alert_box(midi_file_path, line.c_str(), nullptr, "OK", nullptr, 13, 0);
        return D_O_K;
    }
    midi_file = load_midi(midi_file_path);
    if (midi_file == nullptr) {
        gui::alert_box(midi_file_path, "The player could not load this MIDI file.", nullptr, "OK",
                       nullptr, 13, 0);
        return D_O_K;
    }
    play_midi(midi_file, FALSE);
    gui::set_enabled(gui::kStopPlayingMidi, true);
    return D_O_K;
}

int stop_midi_file_command() {
    if (midi_file == nullptr) return D_O_K;
    stop_midi();
    gui::set_enabled(gui::kStopPlayingMidi, false);
    destroy_midi(midi_file);
    midi_file = nullptr;
    return D_O_K;
}

}  // namespace midi
