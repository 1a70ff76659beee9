// The ALSA library, for the sequencer driver and to keep ALSA's own messages off the
// terminal while FluidSynth opens its audio output, reached through a table of the
// functions Quarv uses. The library is opened the first time it is needed; its header
// gives the types and the event macros; nothing links the library.
#pragma once

#include <alsa/asoundlib.h>

#include <string>

namespace midi {

// The library file of the programming interface that asoundlib.h describes.
constexpr const char kAlsaFile[] = "libasound.so.2";

// Every function of the table, by its name in the library.
#define QUARV_ALSA_FUNCTIONS(FUNCTION)   \
    FUNCTION(snd_strerror)               \
    FUNCTION(snd_lib_error_set_handler)  \
    FUNCTION(snd_seq_open)               \
    FUNCTION(snd_seq_close)              \
    FUNCTION(snd_seq_set_client_name)    \
    FUNCTION(snd_seq_create_simple_port) \
    FUNCTION(snd_seq_parse_address)      \
    FUNCTION(snd_seq_connect_to)         \
    FUNCTION(snd_seq_event_output_direct)

// One pointer per function, named and typed as the library's own.
struct AlsaLibrary {
#define QUARV_ALSA_SLOT(name) decltype(&::name) name = nullptr;
    QUARV_ALSA_FUNCTIONS(QUARV_ALSA_SLOT)
#undef QUARV_ALSA_SLOT
};

// The table, with the library opened at the first call. Null when the library or one of
// its functions is missing, with the reason in error ("ALSA is not installed (...)");
// every later call gives the same answer.
const AlsaLibrary* alsa_library(std::string* error);

// Keeps the ALSA library's own messages ("ALSA lib pcm.c:2666:... Unknown PCM default")
// off the terminal for good: whoever opens a device through it (FluidSynth's audio
// output, Allegro's drivers, the sequencer) says what failed in its own words. Nothing
// when the library is missing.
void quiet_alsa_messages();

// Why the kernel's sequencer cannot be opened, for a failure of snd_seq_open with result:
// "cannot open the ALSA sequencer /dev/snd/seq: REASON" and what to do about it (load the
// snd-seq module; be in the group that may open it).
std::string sequencer_open_error(const AlsaLibrary& alsa, int result);

}  // namespace midi
