#include "midi/backend/seq_event.h"

#include "midi/midi_codes.h"

namespace midi {

static constexpr int kPitchBendCentre = 8192;

int to_seq_event(const MidiMessage& message, snd_seq_event_t* event) {
    snd_seq_ev_clear(event);
    uint8_t type = message.bytes[0] & kTypeMask;
    int ch = message.bytes[0] & kChannelMask;
    int a = message.bytes[1];
    int b = message.bytes[2];
    if (message.length != 1 + data_length(message.bytes[0]) || type == kSystemMessage) return -1;
    switch (type) {
        case kNoteOff:
            snd_seq_ev_set_noteoff(event, ch, a, b);
            break;
        case kNoteOn:
            snd_seq_ev_set_noteon(event, ch, a, b);
            break;
        case kKeyPressure:
            snd_seq_ev_set_keypress(event, ch, a, b);
            break;
        case kControlChange:
            snd_seq_ev_set_controller(event, ch, a, b);
            break;
        case kProgramChange:
            snd_seq_ev_set_pgmchange(event, ch, a);
            break;
        case kChannelPressure:
            snd_seq_ev_set_chanpress(event, ch, a);
            break;
        case kPitchBend:
            snd_seq_ev_set_pitchbend(event, ch, (a | (b << 7)) - kPitchBendCentre);
            break;
        default:
            return -1;
    }
    return 0;
}

}  // namespace midi
