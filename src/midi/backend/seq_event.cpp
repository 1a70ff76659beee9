// Turns whole MIDI messages into the sequencer events the ALSA driver sends.
#include "midi/backend/seq_event.h"

#include "midi/midi_codes.h"

namespace midi {

static constexpr int kPitchBendCentre = 8192;

bool is_note_event(SeqEventType type) {
    return type == kSeqNoteOn || type == kSeqNoteOff || type == kSeqKeyPressure;
}

// The event is reset before the checks, so after -1 it reads as a note on with default fields; use
// it only when the result is 0.
int to_seq_event(const MidiMessage& message, SeqEvent* event) {
    *event = SeqEvent();
    uint8_t type = message.bytes[0] & kTypeMask;
    int a = message.bytes[1];
    int b = message.bytes[2];
    // The length must be the status byte plus exactly the data bytes that status calls for, so a
    // cut-off message is refused. System messages carry no channel and are refused too.
    if (message.length != 1 + data_length(message.bytes[0]) || type == kSystemMessage) return -1;
    event->channel = message.bytes[0] & kChannelMask;
    switch (type) {
        case kNoteOff:
            event->type = kSeqNoteOff;
            break;
        case kNoteOn:
            event->type = kSeqNoteOn;
            break;
        case kKeyPressure:
            event->type = kSeqKeyPressure;
            break;
        case kControlChange:
            event->type = kSeqController;
            event->param = a;
            event->value = b;
            break;
        case kProgramChange:
            event->type = kSeqProgramChange;
            event->value = a;
            break;
        case kChannelPressure:
            event->type = kSeqChannelPressure;
            event->value = a;
            break;
        case kPitchBend:
            event->type = kSeqPitchBend;
            // The low seven bits come first: bytes 0 and 64 give 8192 - 8192 = 0, no bend; 127 and
            // 127 give 16383 - 8192 = 8191.
            event->value = (a | (b << 7)) - kPitchBendCentre;
            break;
        default:
            return -1;
    }
    // For key pressure, b is the pressure and travels in velocity. param and value stay 0 for
    // these three types.
    if (is_note_event(event->type)) {
        event->note = a;
        event->velocity = b;
    }
    return 0;
}

}  // namespace midi
