// The player's schedule: walks the sixteen midinotelists in time order and sends each
// event when the tick counter reaches it. Knows nothing of the window that drives it;
// every MIDI message goes to the sink that the program installs.
#pragma once

#include <cstdint>

#include "interp/event_list.h"

namespace midi {

// Where the player's MIDI messages go (Allegro's midi_out in the GUI).
using MessageSink = void (*)(const uint8_t* bytes, int length);

struct Playback {
    interp::MidiEventNode* cursor[interp::kChannelCount];  // next unplayed node of each list
    bool cursor_past_program[interp::kChannelCount];       // its carried program change went out
    int next_list;                                         // list that holds the next event to send
    interp::MidiEventNode* next_node;                      // none when playback has run out
    interp::Ticks next_time;                               // ticks: absolute time of the next event
    bool playing;          // set by a rewind, cleared when the piece ends without loop
    bool paused;           // no event goes out while set
    bool loop;             // the end leads straight into a rewind
    bool send_all_due;     // one idle step sends every due event, not just one
    int64_t current_tick;  // ticks: the counter as the last idle step saw it
    interp::Ticks length;  // ticks: the piece's length (at least 1 while playing)
};

extern Playback playback;

void set_message_sink(MessageSink sink);

// The five messages of the player, on MIDI channel ch.
void send_program_change(int ch, int program);
void send_pan(int ch, int value);
void send_note_on(int ch, int key, int velocity);
void send_note_off(int ch, int key);
void send_all_notes_off(int ch);

// All notes off on the channel of each of the sixteen lists.
void silence_all_lists();

// Puts every cursor at its list's head, pans the enabled lists to 67, selects the first
// event and sets the tick counter to 0. Playing stays off when no list has an event.
void rewind_playback();

// One idle cycle of the player: sends the next event (or, with send_all_due, every
// event) whose time has come, rewinds at the end with loop on. Returns the events sent.
int playback_idle_step();

// Moves playback to target ticks, sending only the program changes on the way, and
// returns the tick playback stands at (0 after a rewind for a target of 0 or less).
int64_t seek_playback(int64_t target);

}  // namespace midi
