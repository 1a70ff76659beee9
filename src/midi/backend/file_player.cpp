// Every FluidSynth call of the file player is in this file (ALSA's are in seq_port.cpp).
// FluidSynth's own MIDI file player keeps the time in both cases: towards a port, its
// playback callback hands each event to the sequencer instead of to the synthesizer.
#include "midi/backend/file_player.h"

#include <fluidsynth.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "midi/backend/alsa_library.h"
#include "midi/backend/fluidsynth_library.h"
#include "midi/backend/seq_port.h"
#include "midi/backend/soundfont.h"
#include "midi/midi_codes.h"

namespace midi {

static const FluidSynthLibrary* fl = nullptr;  // opened by the first open_file_player

struct FilePlayer {
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;         // sounds the file, or only feeds the player
    fluid_audio_driver_t* audio = nullptr;  // null towards a port
    fluid_player_t* player = nullptr;       // the current file's player
    // Players stopped for a new piece: deleted only once the audio driver is gone, as
    // its thread may still run their timers.
    std::vector<fluid_player_t*> retired;
    SeqPort* port = nullptr;  // null for the synthesizer
};

static std::string fluid_error;  // FluidSynth's last error while the output opens
static void keep_fluid_error(int, const char* message, void*) {
    fluid_error = message;
}

// Opens the audio output or the port of a player whose synthesizer is ready; false with
// the reason in *error. FluidSynth's errors while it tries are the reason, not lines on
// the terminal, and so are the ALSA library's.
static bool open_output(FilePlayer* p, const FilePlayerOutput& output, std::string* error) {
    fluid_error.clear();
    fluid_log_function_t old_log = fl->fluid_set_log_function(FLUID_ERR, keep_fluid_error, nullptr);
    quiet_alsa_messages();
    if (!output.seq_port.empty()) {
        p->port = open_seq_port(output.seq_port.c_str(), error);
    } else {
        p->audio = open_fluid_audio(*fl, p->settings, p->synth);
        if (p->audio == nullptr) *error = "FluidSynth has no audio output: " + fluid_error;
    }
    fl->fluid_set_log_function(FLUID_ERR, old_log, nullptr);
    return p->port != nullptr || p->audio != nullptr;
}

FilePlayer* open_file_player(const FilePlayerOutput& output, std::string* error) {
    if (fl == nullptr) fl = fluidsynth_library(error);
    if (fl == nullptr) return nullptr;
    FilePlayer* p = new FilePlayer();
    fluid_error.clear();
    fluid_log_function_t old_log = fl->fluid_set_log_function(FLUID_ERR, keep_fluid_error, nullptr);
    p->settings = fl->new_fluid_settings();
    if (p->settings != nullptr) {
        fl->fluid_settings_setint(p->settings, "synth.lock-memory", 0);
        p->synth = fl->new_fluid_synth(p->settings);
    }
    bool ready = false;  // the synthesizer can play once an output opens
    if (p->synth == nullptr) {
        *error = "cannot set up the synthesizer";
    } else if (!output.seq_port.empty()) {
        ready = true;
    } else {
        std::string font;
        const char* given = output.soundfont.empty() ? nullptr : output.soundfont.c_str();
        if (find_soundfont(given, &font, error) == 0) {
            if (fl->fluid_synth_sfload(p->synth, font.c_str(), 1) == FLUID_FAILED)
                *error = "cannot load the SoundFont " + font;
            else
                ready = true;
        }
    }
    fl->fluid_set_log_function(FLUID_ERR, old_log, nullptr);
    if (ready && (open_output(p, output, error) || output.keep_without_output)) return p;
    close_file_player(p);
    return nullptr;
}

bool file_player_sounds(const FilePlayer* p) {
    return p->port != nullptr || p->audio != nullptr;
}

int reopen_file_output(FilePlayer* p, const FilePlayerOutput& output, std::string* error) {
    if (file_player_sounds(p)) return 0;
    return open_output(p, output, error) ? 0 : -1;
}

// Towards a port: the player's events go to the sequencer as MIDI bytes.
static int send_to_port(void* data, fluid_midi_event_t* event) {
    FilePlayer* p = static_cast<FilePlayer*>(data);
    int type = fl->fluid_midi_event_get_type(event);
    int channel = fl->fluid_midi_event_get_channel(event);
    uint8_t bytes[3] = {static_cast<uint8_t>(type | channel), 0, 0};
    int length = 3;
    switch (type) {
        case kNoteOn:
        case kNoteOff:
            bytes[1] = static_cast<uint8_t>(fl->fluid_midi_event_get_key(event));
            bytes[2] = static_cast<uint8_t>(fl->fluid_midi_event_get_velocity(event));
            break;
        case kControlChange:
            bytes[1] = static_cast<uint8_t>(fl->fluid_midi_event_get_control(event));
            bytes[2] = static_cast<uint8_t>(fl->fluid_midi_event_get_value(event));
            break;
        case kProgramChange:
            bytes[1] = static_cast<uint8_t>(fl->fluid_midi_event_get_program(event));
            length = 2;
            break;
        case kPitchBend: {
            int bend = fl->fluid_midi_event_get_pitch(event);
            bytes[1] = static_cast<uint8_t>(bend & 0x7F);
            bytes[2] = static_cast<uint8_t>((bend >> 7) & 0x7F);
            break;
        }
        default:
            return FLUID_OK;
    }
    seq_send(p->port, bytes, length);
    return FLUID_OK;
}

static void all_notes_off(FilePlayer* p) {
    for (int channel = 0; channel <= kMaxChannel; ++channel) {
        if (p->port != nullptr) {
            uint8_t bytes[3] = {static_cast<uint8_t>(kControlChange | channel), kAllNotesOff, 0};
            seq_send(p->port, bytes, 3);
        } else {
            fl->fluid_synth_cc(p->synth, channel, kAllNotesOff, 0);
        }
    }
}

void stop_midi_file(FilePlayer* p) {
    if (p->player != nullptr) {
        fl->fluid_player_stop(p->player);
        fl->fluid_player_join(p->player);
        p->retired.push_back(p->player);
        p->player = nullptr;
    }
    all_notes_off(p);
}

int play_midi_file(FilePlayer* p, const char* midi_path, int tick, std::string* error) {
    stop_midi_file(p);
    if (!file_player_sounds(p)) {
        *error = "no output to play to";
        return -1;
    }
    p->player = fl->new_fluid_player(p->synth);
    if (p->player == nullptr || fl->fluid_player_add(p->player, midi_path) != FLUID_OK) {
        *error = std::string("cannot read the MIDI file ") + midi_path;
        return -1;
    }
    if (p->port != nullptr) fl->fluid_player_set_playback_callback(p->player, send_to_port, p);
    if (tick > 0) fl->fluid_player_seek(p->player, tick);
    if (fl->fluid_player_play(p->player) != FLUID_OK) {
        *error = std::string("cannot play the MIDI file ") + midi_path;
        return -1;
    }
    return 0;
}

bool file_playing(FilePlayer* p) {
    return p->player != nullptr && fl->fluid_player_get_status(p->player) == FLUID_PLAYER_PLAYING;
}

int file_tick(FilePlayer* p) {
    return p->player != nullptr ? fl->fluid_player_get_current_tick(p->player) : 0;
}

// The audio driver goes before the players: its thread renders the synthesizer, which
// runs the players' timers, so a player deleted under a running driver can be called
// after it is gone.
void close_file_player(FilePlayer* p) {
    if (p == nullptr) return;
    if (p->synth != nullptr) stop_midi_file(p);
    if (p->audio != nullptr) fl->delete_fluid_audio_driver(p->audio);
    for (fluid_player_t* player : p->retired) fl->delete_fluid_player(player);
    close_seq_port(p->port);
    if (p->synth != nullptr) fl->delete_fluid_synth(p->synth);
    if (p->settings != nullptr) fl->delete_fluid_settings(p->settings);
    delete p;
}

}  // namespace midi
