// MIDI messages as sequencer events, for the ALSA sequencer driver: the event types are
// the sequencer's own numbers (the driver checks them against ALSA's header), and the
// driver copies the fields into ALSA's event. Kept apart from the driver so that it is
// tested on machines that have no sequencer device and no ALSA library.
#pragma once

#include <cstdint>

#include "midi/midi_message.h"

namespace midi {

enum SeqEventType : uint8_t {
    kSeqNoteOn = 6,
    kSeqNoteOff = 7,
    kSeqKeyPressure = 8,
    kSeqController = 10,
    kSeqProgramChange = 11,
    kSeqChannelPressure = 12,
    kSeqPitchBend = 13,
};

// A channel event. Note events (note on, note off, key pressure) use note and velocity;
// the others use param and value.
struct SeqEvent {
    SeqEventType type = kSeqNoteOn;
    uint8_t channel = 0;   // 0 to 15
    uint8_t note = 0;      // key number
    uint8_t velocity = 0;  // 0 to 127, or the key pressure
    uint32_t param = 0;    // controller number
    int32_t value = 0;     // controller value, program, pressure, or pitch bend from -8192 to 8191
};

// Whether the event's data are note, velocity (else param, value).
bool is_note_event(SeqEventType type);

// Fills event from a channel message. Returns 0, or -1 for a message the sequencer is
// not given.
int to_seq_event(const MidiMessage& message, SeqEvent* event);

}  // namespace midi
