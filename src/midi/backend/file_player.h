// Playing a Standard MIDI File in real time for quarv-render --play: FluidSynth's MIDI
// file player, sounding through the software synthesizer and its audio output, or sending
// the file's events to an ALSA sequencer port (a DAW, a hardware synthesizer).
#pragma once

#include <string>

namespace midi {

struct FilePlayer;  // the synthesizer or the port, and the player of the current file

struct FilePlayerOutput {
    std::string soundfont;  // empty: the search of find_soundfont (synthesizer only)
    std::string seq_port;   // "CLIENT:PORT"; empty: the synthesizer
    // When the audio output or the port cannot open: give the player without it (with
    // the reason in *error), to try again with reopen_file_output.
    bool keep_without_output = false;
};

// Opens the output: for the synthesizer the SoundFont and the audio output that
// QUARVAUDIO names ("file:PATH" writes a WAV file in real time), else FluidSynth's
// default, PulseAudio or ALSA; for a port the ALSA sequencer, connected to it.
// Returns null with the reason in *error.
FilePlayer* open_file_player(const FilePlayerOutput& output, std::string* error);

// Whether the player has its audio output or its port.
bool file_player_sounds(const FilePlayer* player);

// Tries the output again (the sound card, the sound server or the port may be back):
// 0 once the player sounds, or -1 with the reason in *error.
int reopen_file_output(FilePlayer* player, const FilePlayerOutput& output, std::string* error);

// Stops what plays (all notes off) and plays midi_path from tick (MIDI file ticks; 0:
// the start). Returns 0, or -1 with the reason in *error (also while it has no output).
int play_midi_file(FilePlayer* player, const char* midi_path, int tick, std::string* error);

// True until the file has played to its end.
bool file_playing(FilePlayer* player);

// The tick the file stands at (0 before it starts).
int file_tick(FilePlayer* player);

// Stops the file and sends all notes off on the sixteen channels.
void stop_midi_file(FilePlayer* player);

// Stops, then releases the output (a WAV file is completed here).
void close_file_player(FilePlayer* player);

}  // namespace midi
