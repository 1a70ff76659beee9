// The sixteen midinotelists: per-channel, doubly linked, delta-timed lists of MIDI
// events that the note pass fills and the track builder and the player read.
#pragma once

#include <cstdint>

namespace interp {

constexpr int kChannelCount = 16;
constexpr int TICKS_PER_QUARTER = 96;

struct MidiEventNode {
    uint32_t delta;  // ticks since the previous event of the list (first: absolute)
    uint8_t status;  // 0xC0, 0x90 or 0x80 with the list's channel in the low nibble
    uint8_t data1;   // program or key number
    uint8_t data2;   // velocity for 0x90, else 0
    MidiEventNode* next;
    MidiEventNode* prev;
};

struct MidiNoteList {
    MidiEventNode* first;   // none when empty
    MidiEventNode* last;    // the tail
    uint32_t last_time;     // absolute time of the tail event, in ticks
    MidiEventNode* finger;  // the event inserted last, where the next search starts; none
    uint32_t finger_time;   // at first, or after the list was cut. Its absolute time
    uint8_t channel;        // MIDI channel, the list's index
    uint8_t flags;          // bit 0: enabled (a note was put into the list)
    uint32_t elapsed;       // the player's elapsed time of the list, in ticks
};

constexpr uint8_t kListEnabled = 1;

extern MidiNoteList midinotelist[kChannelCount];

inline bool list_enabled(int index) {
    return (midinotelist[index].flags & kListEnabled) != 0;
}

// A node with empty links, from a pool; ends the program with
// "midinotelist allocation error" when memory runs out.
MidiEventNode* newEventNode();

// Puts node after every event of the list whose absolute time is t or less.
void insertEvent(MidiNoteList& list, MidiEventNode* node, uint32_t t);

// Puts the chain head..(its last node) at absolute time t: in front of events of the
// same time when it lands at the very start of the list, after them elsewhere.
void insertEventChain(MidiNoteList& list, MidiEventNode* head, uint32_t t);

// A note as makeNote puts it into list channel: the program change and note on chained
// at t (insertEventChain), the note off at t + d (insertEvent).
void insertNote(int channel, uint8_t program, uint8_t key, uint8_t velocity, uint32_t t,
                uint32_t d);

// The note off that ends noteOn in its own list and the ticks between them, or nullptr.
MidiEventNode* findNoteOff(const MidiEventNode* noteOn, uint32_t* ticks);

// Frees the nodes from first on (unlinking first from its predecessor).
void freeEventList(MidiEventNode* first);

// Frees all sixteen lists and leaves them empty.
void free_all_lists();

// Start-up: list i gets channel i, a cleared enabled flag and elapsed time 0.
void resetChannelTables();

}  // namespace interp
