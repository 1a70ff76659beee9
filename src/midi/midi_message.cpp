// Assembles whole MIDI messages from the bytes a driver is handed one at a time.
#include "midi/midi_message.h"

namespace midi {

static constexpr uint8_t kSysexStart = 0xF0;
static constexpr uint8_t kSysexEnd = 0xF7;
static constexpr uint8_t kRealTimeFirst = 0xF8;

// Channel messages are told by the high four bits alone; system messages need the whole byte.
int data_length(uint8_t status) {
    switch (status & 0xF0) {
        case 0x80:
        case 0x90:
        case 0xA0:
        case 0xB0:
        case 0xE0:
            return 2;
        case 0xC0:
        case 0xD0:
            return 1;
        default:
            break;
    }
    switch (status) {
        case kSysexStart:
            return -1;
        case 0xF1:
        case 0xF3:
            return 1;
        case 0xF2:
            return 2;
        default:
            return 0;
    }
}

// A channel status stays set for running status: 90 3C 40 3E 40 gives two note-ons. Both data
// bytes are copied even for shorter messages, so only length says which ones count.
static bool complete(MessageAssembler& a, MidiMessage* message) {
    message->bytes[0] = a.status;
    message->bytes[1] = a.data[0];
    message->bytes[2] = a.data[1];
    message->length = 1 + a.have;
    a.have = 0;
    // System common messages have no running status.
    if (a.status >= kSysexStart) a.status = 0;
    return true;
}

bool assemble_byte(MessageAssembler& a, uint8_t byte, MidiMessage* message) {
    // Handled before any state changes, so an F8 between the bytes of a note-on leaves that note
    // intact.
    if (byte >= kRealTimeFirst) {
        *message = {{byte, 0, 0}, 1};
        return true;
    }
    if (byte & 0x80) {
        // Any status byte below F8 ends a system exclusive, not just F7, and drops a half-gathered
        // message.
        a.in_sysex = byte == kSysexStart;
        a.status = a.in_sysex ? 0 : byte;
        a.have = 0;
        if (byte == kSysexEnd || a.in_sysex) return false;
        return data_length(byte) == 0 ? complete(a, message) : false;
    }
    if (a.in_sysex || a.status == 0) return false;
    a.data[a.have++] = byte;
    return a.have == data_length(a.status) ? complete(a, message) : false;
}

}  // namespace midi
