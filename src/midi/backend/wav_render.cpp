// The file renderer takes its time from the samples it writes, not from the clock, so
// the tempo and loops of the file come out exactly and as fast as the machine goes.
// FluidSynth's player runs on for a few seconds after the last event; the rendering
// stops at the file's last tick instead, so the WAV is as long as the piece.
#include "midi/wav_render.h"

#include <string>

#include "midi/backend/fluidsynth_library.h"
#include "midi/soundfont.h"

namespace midi {

static std::string last_error;

struct Renderer {
    const FluidSynthLibrary& fluid;
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    fluid_player_t* player = nullptr;
    fluid_file_renderer_t* output = nullptr;

    ~Renderer() {
        if (output != nullptr) fluid.delete_fluid_file_renderer(output);
        if (player != nullptr) fluid.delete_fluid_player(player);
        if (synth != nullptr) fluid.delete_fluid_synth(synth);
        if (settings != nullptr) fluid.delete_fluid_settings(settings);
    }
};

static int fail(const std::string& text) {
    last_error = text;
    return -1;
}

const char* render_wav_error() {
    return last_error.c_str();
}

int render_wav(const char* midi_path, const char* wav_path, const char* soundfont_or_null) {
    last_error.clear();
    std::string font, error;
    const FluidSynthLibrary* library = fluidsynth_library(&error);
    if (library == nullptr) return fail(error);
    const FluidSynthLibrary& f = *library;
    if (find_soundfont(soundfont_or_null, &font, &error) != 0) return fail(error);
    if (!f.fluid_is_midifile(midi_path)) return fail(std::string("not a MIDI file: ") + midi_path);

    Renderer r{f};
    r.settings = f.new_fluid_settings();
    if (r.settings == nullptr) return fail("cannot set up the synthesizer");
    f.fluid_settings_setstr(r.settings, "audio.file.name", wav_path);
    f.fluid_settings_setstr(r.settings, "audio.file.type", "wav");
    f.fluid_settings_setstr(r.settings, "player.timing-source", "sample");
    f.fluid_settings_setint(r.settings, "synth.lock-memory", 0);
    r.synth = f.new_fluid_synth(r.settings);
    if (r.synth == nullptr) return fail("cannot set up the synthesizer");
    if (f.fluid_synth_sfload(r.synth, font.c_str(), 1) == FLUID_FAILED)
        return fail("cannot load the SoundFont " + font);
    r.player = f.new_fluid_player(r.synth);
    if (r.player == nullptr || f.fluid_player_add(r.player, midi_path) != FLUID_OK)
        return fail(std::string("cannot read the MIDI file ") + midi_path);
    r.output = f.new_fluid_file_renderer(r.synth);
    if (r.output == nullptr) return fail(std::string("cannot write the WAV file ") + wav_path);
    if (f.fluid_player_play(r.player) != FLUID_OK) return fail("cannot play the MIDI file");
    // The total is 0 until the player has read the file in its first block.
    while (f.fluid_player_get_status(r.player) == FLUID_PLAYER_PLAYING &&
           (f.fluid_player_get_total_ticks(r.player) == 0 ||
            f.fluid_player_get_current_tick(r.player) < f.fluid_player_get_total_ticks(r.player))) {
        if (f.fluid_file_renderer_process_block(r.output) != FLUID_OK)
            return fail(std::string("error writing ") + wav_path);
    }
    return 0;
}

}  // namespace midi
