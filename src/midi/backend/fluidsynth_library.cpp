#include "midi/backend/fluidsynth_library.h"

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
    static const LoadedFluidSynth loaded = load_fluidsynth();
    if (loaded.complete) return &loaded.functions;
    *error = loaded.error;
    return nullptr;
}

}  // namespace midi
