// The ALSA sequencer driver: an output port named "Quarv" that synthesizers, DAWs and
// hardware ports subscribe to, connected at once to the port named by QUARVSEQ
// (client:port or a client name) when that is set. Every message goes out as a direct
// sequencer event. Without the ALSA library or a sequencer device detection fails and
// the next driver is tried.
#include <allegro.h>

#include <cstdlib>
#include <mutex>
#include <string>

#include "midi/backend/alsa_library.h"
#include "midi/backend/midi_drivers.h"
#include "midi/backend/seq_event.h"
#include "midi/driver_id.h"
#include "midi/midi_message.h"

namespace midi {

// The two enums are different types, so their values are compared as ints; constexpr lets the
// static_assert use the result.
static constexpr bool same_type(SeqEventType ours, snd_seq_event_type alsas) {
    return static_cast<int>(ours) == static_cast<int>(alsas);
}
// fill_alsa_event copies the type number across without translating it, so a mismatch has to stop
// the build instead of sending the wrong kind of event.
static_assert(same_type(kSeqNoteOn, SND_SEQ_EVENT_NOTEON) &&
                  same_type(kSeqNoteOff, SND_SEQ_EVENT_NOTEOFF) &&
                  same_type(kSeqKeyPressure, SND_SEQ_EVENT_KEYPRESS) &&
                  same_type(kSeqController, SND_SEQ_EVENT_CONTROLLER) &&
                  same_type(kSeqProgramChange, SND_SEQ_EVENT_PGMCHANGE) &&
                  same_type(kSeqChannelPressure, SND_SEQ_EVENT_CHANPRESS) &&
                  same_type(kSeqPitchBend, SND_SEQ_EVENT_PITCHBEND),
              "sequencer event types as ALSA numbers them");

static const AlsaLibrary* alsa = nullptr;  // set by the first detection that finds it
static snd_seq_t* sequencer = nullptr;
static int port = -1;
static MessageAssembler assembler;
static std::mutex assembler_lock;  // raw_midi comes from the dialog and the MIDI file player

// A successful detection leaves the sequencer open. A second call, such as the one in
// sequencer_init, finds the handle and returns without opening another client.
static int sequencer_detect(int input) {
    if (input) return FALSE;
    if (sequencer != nullptr) return TRUE;
    std::string error;
    alsa = alsa_library(&error);
    if (alsa == nullptr) {
        set_driver_error("%s", error.c_str());
        return FALSE;
    }
    quiet_alsa_messages();
    int result = alsa->snd_seq_open(&sequencer, "default", SND_SEQ_OPEN_OUTPUT, 0);
    if (result < 0) {
        // The other functions take a null handle to mean closed, so a failed open must leave it
        // null.
        sequencer = nullptr;
        set_driver_error("No ALSA sequencer: %s", alsa->snd_strerror(result));
        return FALSE;
    }
    return TRUE;
}

// Resetting the handle lets a later detection open the sequencer afresh, and makes a repeated call
// harmless.
static void sequencer_exit(int) {
    if (sequencer != nullptr) alsa->snd_seq_close(sequencer);
    sequencer = nullptr;
    port = -1;
}

// Every failure after the sequencer is open goes through sequencer_exit, so a return of -1 leaves
// no client behind.
static int sequencer_init(int input, int) {
    if (input || !sequencer_detect(FALSE)) return -1;
    alsa->snd_seq_set_client_name(sequencer, "Quarv");
    // The READ and SUBS_READ capabilities let other clients subscribe to what this port sends.
    port = alsa->snd_seq_create_simple_port(
        sequencer, "Quarv", SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
        SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    if (port < 0) {
        // The message is built first because sequencer_exit overwrites port, which holds the error
        // code here.
        set_driver_error("Cannot make the sequencer port: %s", alsa->snd_strerror(port));
        sequencer_exit(0);
        return -1;
    }
    const char* target = std::getenv("QUARVSEQ");
    // An empty QUARVSEQ counts as unset: the port is made but connected to nothing.
    if (target != nullptr && *target != '\0') {
        snd_seq_addr_t address;
        if (alsa->snd_seq_parse_address(sequencer, &address, target) < 0 ||
            alsa->snd_seq_connect_to(sequencer, port, address.client, address.port) < 0) {
            set_driver_error("Cannot connect to the sequencer port %s (QUARVSEQ)", target);
            sequencer_exit(0);
            return -1;
        }
    }
    assembler = MessageAssembler();
    return 0;
}

// Clearing first leaves the fields not set here, such as a note's duration, at zero.
static void fill_alsa_event(const SeqEvent& from, snd_seq_event_t* event) {
    snd_seq_ev_clear(event);
    event->type = from.type;
    snd_seq_ev_set_fixed(event);
    // The note and control data share a union, so only the member that belongs to the type is
    // written.
    if (is_note_event(from.type)) {
        event->data.note.channel = from.channel;
        event->data.note.note = from.note;
        event->data.note.velocity = from.velocity;
    } else {
        event->data.control.channel = from.channel;
        event->data.control.param = from.param;
        event->data.control.value = from.value;
    }
}

// Bytes arrive singly, and nothing is sent until one completes a message. The lock is held through
// the output, so messages from two threads go out one after another.
static void sequencer_byte(int data) {
    std::lock_guard<std::mutex> hold(assembler_lock);
    MidiMessage message;
    SeqEvent seq_event;
    // The order matters: message is filled by assemble_byte before to_seq_event reads it, and a
    // closed sequencer takes no bytes at all.
    if (sequencer == nullptr || !assemble_byte(assembler, static_cast<uint8_t>(data), &message) ||
        to_seq_event(message, &seq_event) != 0)
        return;
    snd_seq_event_t event;
    fill_alsa_event(seq_event, &event);
    snd_seq_ev_set_source(&event, port);
    // Addressed to the port's subscribers, which include the QUARVSEQ target connected in
    // sequencer_init.
    snd_seq_ev_set_subs(&event);
    snd_seq_ev_set_direct(&event);
    alsa->snd_seq_event_output_direct(sequencer, &event);
}

MIDI_DRIVER sequencer_midi_driver =
    raw_midi_driver(kSequencerDriver, "ALSA sequencer", sequencer_detect, sequencer_init,
                    sequencer_exit, sequencer_byte);

}  // namespace midi
