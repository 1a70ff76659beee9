// Messages go out directly, not queued: the file player already sends each at its time.
#include "midi/backend/seq_port.h"

#include <alsa/asoundlib.h>

#include "midi/backend/alsa_library.h"
#include "midi/midi_codes.h"

namespace midi {

// One sequencer client with one output port. open_seq_port allocates it and close_seq_port frees
// it.
struct SeqPort {
    snd_seq_t* seq = nullptr;
    int port = -1;               // our output port
    snd_seq_addr_t destination;  // the client and port the messages go to
};

// Stays null when loading fails, so the next open tries again. The other functions use it
// unchecked, since a SeqPort exists only once it is set.
static const AlsaLibrary* asound = nullptr;  // opened by the first open_seq_port

SeqPort* open_seq_port(const char* address, std::string* error) {
    if (asound == nullptr) asound = alsa_library(error);
    if (asound == nullptr) return nullptr;
    quiet_alsa_messages();
    SeqPort* p = new SeqPort();
    int result = asound->snd_seq_open(&p->seq, "default", SND_SEQ_OPEN_OUTPUT, 0);
    if (result < 0) {
        *error = sequencer_open_error(*asound, result);
        // No client is open yet, so there is only the struct to free; later failures go through
        // close_seq_port.
        delete p;
        return nullptr;
    }
    asound->snd_seq_set_client_name(p->seq, "quarv-render");
    result = asound->snd_seq_parse_address(p->seq, &p->destination, address);
    if (result >= 0) {
        // The two read capabilities let other clients subscribe to what this port sends. The call
        // returns the port number, or a negative error that result carries on.
        p->port = asound->snd_seq_create_simple_port(
            p->seq, "out", SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
            SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
        result = p->port;
    }
    if (result >= 0)
        result =
            asound->snd_seq_connect_to(p->seq, p->port, p->destination.client, p->destination.port);
    // Each step ran only if the one before succeeded, so result is the code of the first failure.
    if (result < 0) {
        *error = std::string("cannot connect to the sequencer port ") + address + ": " +
                 asound->snd_strerror(result);
        close_seq_port(p);
        return nullptr;
    }
    return p;
}

// Sends notes, controllers, program changes and pitch bends; other types return without sending. A
// missing third byte counts as 0.
void seq_send(SeqPort* p, const uint8_t* bytes, int length) {
    if (length < 2) return;
    snd_seq_event_t ev;
    // The macros below each set only some fields, so the event has to be cleared first.
    snd_seq_ev_clear(&ev);
    snd_seq_ev_set_source(&ev, p->port);
    // Addressed to the port's subscribers, which include the destination connected in
    // open_seq_port; that is why destination is not read here.
    snd_seq_ev_set_subs(&ev);
    snd_seq_ev_set_direct(&ev);
    int channel = bytes[0] & kChannelMask;
    int a = bytes[1], b = length > 2 ? bytes[2] : 0;
    switch (bytes[0] & kTypeMask) {
        case kNoteOn:
            snd_seq_ev_set_noteon(&ev, channel, a, b);
            break;
        case kNoteOff:
            snd_seq_ev_set_noteoff(&ev, channel, a, b);
            break;
        case kControlChange:
            snd_seq_ev_set_controller(&ev, channel, a, b);
            break;
        case kProgramChange:
            snd_seq_ev_set_pgmchange(&ev, channel, a);
            break;
        case kPitchBend:
            // The sequencer takes a signed bend around 0: bytes 0 and 96 give 12288 - 8192 = 4096.
            snd_seq_ev_set_pitchbend(&ev, channel, (a | (b << 7)) - 8192);
            break;
        default:
            return;
    }
    // Bypasses the output buffer, so no drain call has to follow.
    asound->snd_seq_event_output_direct(p->seq, &ev);
}

// Takes null, and also a port whose set-up stopped halfway. Closing the client removes its port
// and connection with it.
void close_seq_port(SeqPort* p) {
    if (p == nullptr) return;
    if (p->seq != nullptr) asound->snd_seq_close(p->seq);
    delete p;
}

}  // namespace midi
