// The check before "Play a MIDI file" on any bytes: a file it lets through must be one
// the library's player walks without reading past a track or indexing past a table,
// which the model of the player's reads (on blocks of exactly each track's length)
// tells; a refusal must say why.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "midi/midi_file_check.h"
#include "player_model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string reason;
    if (midi::check_midi_bytes(data, size, &reason) != 0) {
        if (reason.empty()) std::abort();
        return 0;
    }
    const std::string fault = fuzz::model_player_reads(data, size);
    if (!fault.empty()) {
        std::fprintf(stderr, "the check let through a file whose %s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
