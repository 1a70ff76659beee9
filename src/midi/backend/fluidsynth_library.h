// FluidSynth, the software synthesizer, reached through a table of the functions Quarv
// uses: the library is opened the first time it is needed, so that nothing else depends
// on it being installed. Its header gives the types; nothing links the library.
#pragma once

#include <fluidsynth.h>

#include <string>

namespace midi {

// The library file of the programming interface that fluidsynth.h describes.
constexpr const char kFluidSynthFile[] = "libfluidsynth.so.3";

// Every function of the table, by its name in the library.
#define QUARV_FLUIDSYNTH_FUNCTIONS(FUNCTION)     \
    FUNCTION(new_fluid_settings)                 \
    FUNCTION(delete_fluid_settings)              \
    FUNCTION(fluid_settings_setstr)              \
    FUNCTION(fluid_settings_setint)              \
    FUNCTION(fluid_settings_setnum)              \
    FUNCTION(fluid_settings_getstr_default)      \
    FUNCTION(new_fluid_synth)                    \
    FUNCTION(delete_fluid_synth)                 \
    FUNCTION(fluid_synth_sfload)                 \
    FUNCTION(fluid_synth_noteon)                 \
    FUNCTION(fluid_synth_noteoff)                \
    FUNCTION(fluid_synth_key_pressure)           \
    FUNCTION(fluid_synth_cc)                     \
    FUNCTION(fluid_synth_program_change)         \
    FUNCTION(fluid_synth_channel_pressure)       \
    FUNCTION(fluid_synth_pitch_bend)             \
    FUNCTION(fluid_synth_activate_key_tuning)    \
    FUNCTION(fluid_synth_activate_tuning)        \
    FUNCTION(fluid_synth_deactivate_tuning)      \
    FUNCTION(new_fluid_audio_driver)             \
    FUNCTION(delete_fluid_audio_driver)          \
    FUNCTION(fluid_set_log_function)             \
    FUNCTION(fluid_is_soundfont)                 \
    FUNCTION(fluid_is_midifile)                  \
    FUNCTION(new_fluid_player)                   \
    FUNCTION(delete_fluid_player)                \
    FUNCTION(fluid_player_add)                   \
    FUNCTION(fluid_player_play)                  \
    FUNCTION(fluid_player_get_status)            \
    FUNCTION(fluid_player_get_current_tick)      \
    FUNCTION(fluid_player_get_total_ticks)       \
    FUNCTION(new_fluid_file_renderer)            \
    FUNCTION(delete_fluid_file_renderer)         \
    FUNCTION(fluid_file_renderer_process_block)  \
    FUNCTION(fluid_synth_write_float)            \
    FUNCTION(fluid_player_stop)                  \
    FUNCTION(fluid_player_join)                  \
    FUNCTION(fluid_player_seek)                  \
    FUNCTION(fluid_player_set_playback_callback) \
    FUNCTION(fluid_midi_event_get_type)          \
    FUNCTION(fluid_midi_event_get_channel)       \
    FUNCTION(fluid_midi_event_get_key)           \
    FUNCTION(fluid_midi_event_get_velocity)      \
    FUNCTION(fluid_midi_event_get_control)       \
    FUNCTION(fluid_midi_event_get_value)         \
    FUNCTION(fluid_midi_event_get_program)       \
    FUNCTION(fluid_midi_event_get_pitch)

// One pointer per function, named and typed as the library's own.
struct FluidSynthLibrary {
#define QUARV_FLUIDSYNTH_SLOT(name) decltype(&::name) name = nullptr;
    QUARV_FLUIDSYNTH_FUNCTIONS(QUARV_FLUIDSYNTH_SLOT)
#undef QUARV_FLUIDSYNTH_SLOT
};

// The table, with the library opened at the first call. Null when the library or one of
// its functions is missing, with the reason in error ("FluidSynth is not installed
// (libfluidsynth.so.3: cannot open shared object file: ...)"); every later call gives
// the same answer.
const FluidSynthLibrary* fluidsynth_library(std::string* error);

// The audio output QUARVAUDIO names (file:PATH writes a WAV file), else FluidSynth's
// default, else PulseAudio (which PipeWire desktops serve too) and ALSA in turn; null when
// none opens. The FLSY driver and quarv-render --play share it.
fluid_audio_driver_t* open_fluid_audio(const FluidSynthLibrary& fluid, fluid_settings_t* settings,
                                       fluid_synth_t* synth);

}  // namespace midi
