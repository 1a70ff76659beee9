// MIDI messages as ALSA sequencer events, for the sequencer driver. Kept apart from the
// driver so that it is tested on machines that have no sequencer device.
#pragma once

#include <alsa/asoundlib.h>

#include "midi/midi_message.h"

namespace midi {

// Fills event (type, channel and data; not its source, destination or timing) from a
// channel message. Returns 0, or -1 for a message the sequencer is not given.
int to_seq_event(const MidiMessage& message, snd_seq_event_t* event);

}  // namespace midi
