// Opens FluidSynth at first use, looks up its functions and opens its audio output.
#include "midi/backend/fluidsynth_library.h"

#include <cstdlib>
#include <cstring>

#include "base/shared_library.h"

namespace midi {

static constexpr char kFluidSynthName[] = "FluidSynth";

struct LoadedFluidSynth {
    FluidSynthLibrary functions;
    bool complete = false;
    std::string error;  // why it is not complete
};

static LoadedFluidSynth load_fluidsynth() {
    LoadedFluidSynth loaded;
    // The synthesizer renders on the calling thread (one core, its default), yet its
    // OpenMP runtime starts a team per processor that spins waiting for work: a quarter
    // of the CPU time of a WAV rendering. A team of one does the same work. The runtime
    // reads the variable when the library loads; a value the user set stays.
    setenv("OMP_NUM_THREADS", "1", 0);
    void* library = base::open_shared_library(kFluidSynthName, kFluidSynthFile, &loaded.error);
    if (library == nullptr) return loaded;
    FluidSynthLibrary& f = loaded.functions;
    loaded.complete = true;
#define QUARV_FLUIDSYNTH_FIND(name)                                                             \
    loaded.complete =                                                                           \
        loaded.complete && base::find_library_symbol(library, kFluidSynthName, kFluidSynthFile, \
                                                     #name, &f.name, &loaded.error);
    QUARV_FLUIDSYNTH_FUNCTIONS(QUARV_FLUIDSYNTH_FIND)
#undef QUARV_FLUIDSYNTH_FIND
    return loaded;
}

const FluidSynthLibrary* fluidsynth_library(std::string* error) {
    // A static local is initialised once even when threads meet here, and a failed load is not
    // tried again. On success *error is left untouched.
    static const LoadedFluidSynth loaded = load_fluidsynth();
    if (loaded.complete) return &loaded.functions;
    *error = loaded.error;
    return nullptr;
}

// QUARVAUDIO's choice in settings; false when it names nothing.
static bool choose_audio_output(const FluidSynthLibrary& fluid, fluid_settings_t* settings) {
    const char* audio = std::getenv("QUARVAUDIO");
    if (audio == nullptr || *audio == '\0') return false;
    if (std::strncmp(audio, "file:", 5) == 0) {
        fluid.fluid_settings_setstr(settings, "audio.driver", "file");
        // The prefix has five characters, so "file:/tmp/a.wav" gives the name "/tmp/a.wav".
        fluid.fluid_settings_setstr(settings, "audio.file.name", audio + 5);
        fluid.fluid_settings_setstr(settings, "audio.file.type", "wav");
    } else {
        fluid.fluid_settings_setstr(settings, "audio.driver", audio);
    }
    return true;
}

fluid_audio_driver_t* open_fluid_audio(const FluidSynthLibrary& fluid, fluid_settings_t* settings,
                                       fluid_synth_t* synth) {
    // A chosen output that does not open gives null here, without a fallback.
    if (choose_audio_output(fluid, settings)) return fluid.new_fluid_audio_driver(settings, synth);
    fluid_audio_driver_t* audio = fluid.new_fluid_audio_driver(settings, synth);
    for (const char* name : {"pulseaudio", "alsa"}) {
        if (audio != nullptr) break;
        if (fluid.fluid_settings_setstr(settings, "audio.driver", name) == FLUID_OK)
            audio = fluid.new_fluid_audio_driver(settings, synth);
    }
    return audio;
}

}  // namespace midi
