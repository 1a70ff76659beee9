// The file renderer takes its time from the samples it writes, not from the clock, so
// the tempo and loops of the file come out exactly and as fast as the machine goes.
// FluidSynth's player runs on for a few seconds after the last event; the rendering
// stops at the file's last tick instead, so the WAV is as long as the piece.
#include "midi/backend/wav_render.h"

#include <fluidsynth.h>

#include <string>

#include "midi/backend/soundfont.h"
#include "base/safe_file.h"

namespace midi {

static std::string last_error;

struct Renderer {
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    fluid_player_t* player = nullptr;
    fluid_file_renderer_t* output = nullptr;

    ~Renderer() {
        if (output != nullptr) delete_fluid_file_renderer(output);
        if (player != nullptr) delete_fluid_player(player);
        if (synth != nullptr) delete_fluid_synth(synth);
        if (settings != nullptr) delete_fluid_settings(settings);
    }
};

static int fail(const std::string& text) {
    last_error = text;
    return -1;
}

const char* render_wav_error() {
    return last_error.c_str();
}

// Renders into out_path (the temporary file of the save); messages name wav_path. The
// renderer's file is closed when this returns.
static int render_into(const char* midi_path, const char* wav_path, const char* out_path,
                       const std::string& font) {
    Renderer r;
    r.settings = new_fluid_settings();
    if (r.settings == nullptr) return fail("cannot set up the synthesizer");
    fluid_settings_setstr(r.settings, "audio.file.name", out_path);
    fluid_settings_setstr(r.settings, "audio.file.type", "wav");
    fluid_settings_setstr(r.settings, "player.timing-source", "sample");
    fluid_settings_setint(r.settings, "synth.lock-memory", 0);
    r.synth = new_fluid_synth(r.settings);
    if (r.synth == nullptr) return fail("cannot set up the synthesizer");
    if (fluid_synth_sfload(r.synth, font.c_str(), 1) == FLUID_FAILED)
        return fail("cannot load the SoundFont " + font);
    r.player = new_fluid_player(r.synth);
    if (r.player == nullptr || fluid_player_add(r.player, midi_path) != FLUID_OK)
        return fail(std::string("cannot read the MIDI file ") + midi_path);
    r.output = new_fluid_file_renderer(r.synth);
    if (r.output == nullptr) return fail(std::string("cannot write the WAV file ") + wav_path);
    if (fluid_player_play(r.player) != FLUID_OK) return fail("cannot play the MIDI file");
    // The total is 0 until the player has read the file in its first block.
    while (fluid_player_get_status(r.player) == FLUID_PLAYER_PLAYING &&
           (fluid_player_get_total_ticks(r.player) == 0 ||
            fluid_player_get_current_tick(r.player) < fluid_player_get_total_ticks(r.player))) {
        if (fluid_file_renderer_process_block(r.output) != FLUID_OK)
            return fail(std::string("error writing ") + wav_path);
    }
    return 0;
}

int render_wav(const char* midi_path, const char* wav_path, const char* soundfont_or_null) {
    last_error.clear();
    std::string font, error;
    if (find_soundfont(soundfont_or_null, &font, &error) != 0) return fail(error);
    if (!fluid_is_midifile(midi_path)) return fail(std::string("not a MIDI file: ") + midi_path);
    // The old file is replaced only by a complete rendering.
    base::SafeSave save;
    if (base::begin_save(save, wav_path, ".wav") != 0)
        return fail(base::write_error_text(wav_path, save.error));
    if (render_into(midi_path, wav_path, base::save_path(save), font) != 0) {
        base::cancel_save(save);
        return -1;
    }
    if (base::commit_save(save) != 0) return fail(base::write_error_text(wav_path, save.error));
    return 0;
}

}  // namespace midi
