// An ALSA sequencer client with one output port connected to a destination port; the
// file player's only way to ALSA. Kept apart so that the library can be loaded later
// without touching the player.
#pragma once

#include <cstdint>
#include <string>

namespace midi {

struct SeqPort;

// Opens the sequencer and connects to address ("CLIENT:PORT", a client number or name).
// Returns null with the reason in *error.
SeqPort* open_seq_port(const char* address, std::string* error);

// Sends one channel message (status byte and its one or two data bytes) at once.
void seq_send(SeqPort* port, const uint8_t* bytes, int length);

void close_seq_port(SeqPort* port);

}  // namespace midi
