/*
 * Opens ALSA at run time and fills a table of function pointers by symbol name. The first
 * alsa_library call runs load_alsa; a static keeps the outcome, table or error text, for later
 * calls. Callers get the table only if every lookup succeeded.
 */
#include "midi/backend/alsa_library.h"

#include "base/shared_library.h"

namespace midi {

static constexpr char kAlsaName[] = "ALSA";

struct LoadedAlsa {
    AlsaLibrary functions;
    bool complete = false;
    std::string error;  // why it is not complete
};

static LoadedAlsa load_alsa() {
    LoadedAlsa loaded;
    void* library = base::open_shared_library(kAlsaName, kAlsaFile, &loaded.error);
    if (library == nullptr) return loaded;
    AlsaLibrary& f = loaded.functions;
    loaded.complete = true;
// The && skips the remaining lookups after a failure, so error keeps the first reason.
#define QUARV_ALSA_FIND(name)                                                                     \
    loaded.complete = loaded.complete && base::find_library_symbol(library, kAlsaName, kAlsaFile, \
                                                                   #name, &f.name, &loaded.error);
    QUARV_ALSA_FUNCTIONS(QUARV_ALSA_FIND)
#undef QUARV_ALSA_FIND
    return loaded;
}

const AlsaLibrary* alsa_library(std::string* error) {
    static const LoadedAlsa loaded = load_alsa();
    if (loaded.complete) return &loaded.functions;
    *error = loaded.error;
    return nullptr;
}

}  // namespace midi
