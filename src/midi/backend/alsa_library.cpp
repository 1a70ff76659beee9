// Opens the ALSA library at first use, looks up its functions and silences its messages.
#include "midi/backend/alsa_library.h"

#include <unistd.h>

#include <cerrno>

#include "base/shared_library.h"

namespace midi {

// Loads the ALSA functions into one table at the first request and hands out that same table from
// then on. quiet_alsa_messages fetches the table itself, whereas sequencer_open_error needs a
// caller that already has it. Nothing here closes the library, so the pointers stay valid.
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
// Once one lookup fails, the && skips the rest, so error keeps the reason for the first missing
// function.
#define QUARV_ALSA_FIND(name)                                                                     \
    loaded.complete = loaded.complete && base::find_library_symbol(library, kAlsaName, kAlsaFile, \
                                                                   #name, &f.name, &loaded.error);
    QUARV_ALSA_FUNCTIONS(QUARV_ALSA_FIND)
#undef QUARV_ALSA_FIND
    return loaded;
}

const AlsaLibrary* alsa_library(std::string* error) {
    // A local static is initialised once even if threads race here, and a failed load is kept too,
    // not retried.
    static const LoadedAlsa loaded = load_alsa();
    if (loaded.complete) return &loaded.functions;
    *error = loaded.error;
    return nullptr;
}

static void drop_alsa_message(const char*, int, const char*, int, const char*, ...) {}

void quiet_alsa_messages() {
    std::string error;
    const AlsaLibrary* alsa = alsa_library(&error);
    if (alsa != nullptr) alsa->snd_lib_error_set_handler(drop_alsa_message);
}

static constexpr char kSequencerDevice[] = "/dev/snd/seq";

std::string sequencer_open_error(const AlsaLibrary& alsa, int result) {
    std::string text = std::string("cannot open the ALSA sequencer ") + kSequencerDevice + ": " +
                       alsa.snd_strerror(result);
    if (access(kSequencerDevice, F_OK) != 0)
        return text + " (the kernel's sequencer is not loaded: modprobe snd-seq, as root)";
    // ALSA returns negative errno values, hence the minus signs. The missing device is tested
    // first, because access would fail for it here as well and wrongly blame permissions.
    if (result == -EACCES || result == -EPERM || access(kSequencerDevice, R_OK | W_OK) != 0)
        return text + " (no permission on " + kSequencerDevice + ": join the audio group)";
    return text;
}

}  // namespace midi
