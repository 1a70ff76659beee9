// Whole MIDI messages out of the byte stream that Allegro hands a driver one byte at a
// time (its raw_midi method), for drivers whose output takes messages, not bytes.
#pragma once

#include <cstdint>

namespace midi {

struct MidiMessage {
    uint8_t bytes[3];  // status, then up to two data bytes
    int length;        // bytes used, 1 to 3
};

struct MessageAssembler {
    uint8_t status = 0;     // running status; 0 before the first status byte
    uint8_t data[2] = {};   // data bytes gathered so far
    int have = 0;           // data bytes gathered
    bool in_sysex = false;  // inside F0 ... F7, whose bytes are dropped
};

// Data bytes that follow a status byte (-1 for a system exclusive).
int data_length(uint8_t status);

// Feeds one byte; returns true and fills message when it completes one. Running status
// is honoured, real-time bytes come out at once, system exclusive data is dropped.
bool assemble_byte(MessageAssembler& assembler, uint8_t byte, MidiMessage* message);

}  // namespace midi
