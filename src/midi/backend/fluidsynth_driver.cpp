// The software synthesizer driver: FluidSynth with a General MIDI SoundFont (see
// find_soundfont), playing through FluidSynth's audio output. QUARVAUDIO may name the
// audio driver; "file:PATH" renders into the WAV file PATH in real time instead.
// QUARVGAIN sets the loudness in decibels (see synth_gain.h).
//
// Detection builds the whole synthesizer, since only a working audio output tells
// whether this driver can play; init keeps what detection built. Without the FluidSynth
// library detection fails and says so.
#include <allegro.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "midi/backend/alsa_library.h"
#include "midi/backend/fluidsynth_library.h"
#include "midi/backend/midi_drivers.h"
#include "midi/backend/soundfont.h"
#include "midi/driver_id.h"
#include "midi/midi_codes.h"
#include "midi/midi_message.h"
#include "midi/synth_gain.h"
#include "tuning/scala_tuning.h"
#include "tuning/tuning_messages.h"

namespace midi {

struct Synthesizer {
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    fluid_audio_driver_t* audio = nullptr;
};

static const FluidSynthLibrary* fluid = nullptr;  // set by the first detection that finds it
static Synthesizer synthesizer;
static MessageAssembler assembler;
static std::mutex assembler_lock;  // raw_midi comes from the dialog and the MIDI file player
static std::string fluid_error;    // FluidSynth's last error while the synthesizer is built

// The tuning of the maps, given to every channel when it changed since the last note: the
// driver gets the notes as bytes, and no tuning message comes with them. A bent tuning is
// the file's concern; live notes sound in the scale itself.
static unsigned tuning_generation = ~0u;  // none given to the synthesizer yet

static void close_synthesizer() {
    if (synthesizer.audio != nullptr) fluid->delete_fluid_audio_driver(synthesizer.audio);
    if (synthesizer.synth != nullptr) fluid->delete_fluid_synth(synthesizer.synth);
    if (synthesizer.settings != nullptr) fluid->delete_fluid_settings(synthesizer.settings);
    synthesizer = Synthesizer();
    tuning_generation = ~0u;
}

static void keep_fluid_error(int, const char* message, void*) {
    fluid_error = message;
}

static int open_synthesizer() {
    std::string font, error;
    fluid = fluidsynth_library(&error);
    if (fluid == nullptr) {
        set_driver_error("%s", error.c_str());
        return -1;
    }
    if (find_soundfont(nullptr, &font, &error) != 0) {
        set_driver_error("%s", error.c_str());
        return -1;
    }
    fluid_error.clear();
    fluid_log_function_t old_log =
        fluid->fluid_set_log_function(FLUID_ERR, keep_fluid_error, nullptr);
    // FluidSynth's ALSA output would print ALSA's complaints; without ALSA there are none.
    quiet_alsa_messages();
    Synthesizer& s = synthesizer;
    s.settings = fluid->new_fluid_settings();
    if (s.settings != nullptr) {
        fluid->fluid_settings_setnum(s.settings, "synth.gain",
                                     live_synth_gain(std::getenv("QUARVGAIN")));
        s.synth = fluid->new_fluid_synth(s.settings);
    }
    bool loaded =
        s.synth != nullptr && fluid->fluid_synth_sfload(s.synth, font.c_str(), 1) != FLUID_FAILED;
    if (loaded) s.audio = open_fluid_audio(*fluid, s.settings, s.synth);
    fluid->fluid_set_log_function(FLUID_ERR, old_log, nullptr);
    if (s.audio == nullptr) {
        if (!loaded) {
            set_driver_error("FluidSynth cannot load the SoundFont %s", font.c_str());
        } else {
            set_driver_error("FluidSynth has no audio output: %s", fluid_error.c_str());
        }
        close_synthesizer();
        return -1;
    }
    return 0;
}

static int fluidsynth_detect(int input) {
    if (input) return FALSE;
    if (synthesizer.audio != nullptr) return TRUE;
    return open_synthesizer() == 0 ? TRUE : FALSE;
}

static int fluidsynth_init(int input, int) {
    if (input) return -1;
    assembler = MessageAssembler();
    return synthesizer.audio != nullptr || open_synthesizer() == 0 ? 0 : -1;
}

static void fluidsynth_exit(int) {
    close_synthesizer();
}

static void follow_tuning(fluid_synth_t* synth) {
    const tuning::ActiveTuning& active = tuning::active_tuning;
    if (active.generation == tuning_generation) return;
    tuning_generation = active.generation;
    if (active.active)
        fluid->fluid_synth_activate_key_tuning(synth, 0, tuning::kTuningProgram,
                                               active.keys.name.c_str(), active.keys.cents, 1);
    for (int channel = 0; channel <= kMaxChannel; ++channel) {
        if (active.active)
            fluid->fluid_synth_activate_tuning(synth, channel, 0, tuning::kTuningProgram, 1);
        else
            fluid->fluid_synth_deactivate_tuning(synth, channel, 1);
    }
}

static void play_message(fluid_synth_t* synth, const MidiMessage& m) {
    int ch = m.bytes[0] & kChannelMask;
    int a = m.bytes[1], b = m.bytes[2];
    switch (m.bytes[0] & kTypeMask) {
        case kNoteOff:
            fluid->fluid_synth_noteoff(synth, ch, a);
            break;
        case kNoteOn:
            follow_tuning(synth);
            fluid->fluid_synth_noteon(synth, ch, a, b);
            break;
        case kKeyPressure:
            fluid->fluid_synth_key_pressure(synth, ch, a, b);
            break;
        case kControlChange:
            fluid->fluid_synth_cc(synth, ch, a, b);
            break;
        case kProgramChange:
            fluid->fluid_synth_program_change(synth, ch, a);
            break;
        case kChannelPressure:
            fluid->fluid_synth_channel_pressure(synth, ch, a);
            break;
        case kPitchBend:
            fluid->fluid_synth_pitch_bend(synth, ch, a | (b << 7));
            break;
        default:
            break;
    }
}

static void fluidsynth_byte(int data) {
    std::lock_guard<std::mutex> hold(assembler_lock);
    MidiMessage message;
    if (synthesizer.synth != nullptr &&
        assemble_byte(assembler, static_cast<uint8_t>(data), &message))
        play_message(synthesizer.synth, message);
}

MIDI_DRIVER fluidsynth_midi_driver =
    raw_midi_driver(kFluidSynthDriver, "FluidSynth", fluidsynth_detect, fluidsynth_init,
                    fluidsynth_exit, fluidsynth_byte);

}  // namespace midi
