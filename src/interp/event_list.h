// The sixteen midinotelists: per-channel, doubly linked, delta-timed lists of MIDI
// events that the note pass fills and the track builder and the player read.
#pragma once

#include <cstddef>
#include <cstdint>

#include "interp/turtle_state.h"

namespace interp {

constexpr int kChannelCount = 16;
constexpr int TICKS_PER_QUARTER = 96;

// A node's place in the node pool; 0 is no node.
using EventRef = uint32_t;

// The status of a node that only carries time: it bridges a gap at the end of a list too
// long for one delta, and its readers pass over it.
constexpr uint8_t kNoEvent = 0x00;
// The widest gap one delta holds.
constexpr Ticks kWidestDelta = 0xFFFFFFFFu;

// No program change rides on the node.
constexpr uint8_t kNoCarriedProgram = 0xFF;

// Sixteen bytes: a render of millions of notes keeps every node in memory at once. A
// note's program change always sits right before its note on, so the note on carries it:
// such a node stands for two events of the list, the program change (at the node's
// delta) and then its own event (at delta 0).
struct MidiEventNode {
    uint32_t delta;   // ticks since the previous event of the list (first: absolute)
    EventRef next;    // the following node, 0 at the tail
    EventRef prev;    // the preceding node, 0 at the head
    uint8_t status;   // 0xC0, 0x90 or 0x80 with the list's channel in the low nibble, or
                      // kNoEvent
    uint8_t data1;    // program or key number
    uint8_t data2;    // velocity for 0x90, else 0
    uint8_t program;  // a program change before the event, or kNoCarriedProgram
};
static_assert(sizeof(MidiEventNode) == 16, "event nodes are sixteen bytes");

// Node r is event_pool[r]; the pool's address range never moves.
extern MidiEventNode* event_pool;

inline MidiEventNode* eventAt(EventRef r) {
    return r != 0 ? event_pool + r : nullptr;
}
inline EventRef refOf(const MidiEventNode* node) {
    return node != nullptr ? static_cast<EventRef>(node - event_pool) : 0;
}
inline MidiEventNode* nextEvent(const MidiEventNode* node) {
    return eventAt(node->next);
}
inline MidiEventNode* prevEvent(const MidiEventNode* node) {
    return eventAt(node->prev);
}
inline bool carriesProgram(const MidiEventNode& node) {
    return node.program != kNoCarriedProgram;
}

struct MidiNoteList {
    MidiEventNode* first;   // none when empty
    MidiEventNode* last;    // the tail
    Ticks last_time;        // absolute time of the tail event
    MidiEventNode* finger;  // the event inserted last, where the next search starts; none
    Ticks finger_time;      // at first, or after the list was cut. Its absolute time
    uint8_t channel;        // MIDI channel, the list's index
    uint8_t flags;          // bit 0: enabled (a note was put into the list)
    Ticks elapsed;          // the player's elapsed time of the list
};

constexpr uint8_t kListEnabled = 1;

extern MidiNoteList midinotelist[kChannelCount];

inline bool list_enabled(int index) {
    return (midinotelist[index].flags & kListEnabled) != 0;
}

// One event of a list as its readers see it.
struct ListEvent {
    const MidiEventNode* node;  // the node that holds it
    uint32_t delta;             // ticks since the previous event of the list
    uint8_t status;
    uint8_t data1;
    uint8_t data2;
};

// The program change a node carries (delta: the node's), or its own event (delta: 0 when
// it follows the carried program change).
inline ListEvent carriedEvent(const MidiEventNode& node) {
    return {&node, node.delta, static_cast<uint8_t>(0xC0 | (node.status & 0x0F)), node.program, 0};
}
inline ListEvent ownEvent(const MidiEventNode& node) {
    return {&node, carriesProgram(node) ? 0u : node.delta, node.status, node.data1, node.data2};
}

// Calls visit(const ListEvent&) for every event from node first on, in list order.
template <typename Visit>
inline void forEachEvent(const MidiEventNode* first, Visit&& visit) {
    for (const MidiEventNode* e = first; e != nullptr; e = nextEvent(e)) {
        if (carriesProgram(*e)) visit(carriedEvent(*e));
        visit(ownEvent(*e));
    }
}
template <typename Visit>
inline void forEachEvent(const MidiNoteList& list, Visit&& visit) {
    forEachEvent(list.first, visit);
}

// A node with empty links and no carried program, from the pool; ends the program with
// "midinotelist allocation error" when memory runs out.
MidiEventNode* newEventNode();

// Puts node after every event of the list whose absolute time is t or less.
void insertEvent(MidiNoteList& list, MidiEventNode* node, Ticks t);

// Puts the chain head..(its last node) at absolute time t: in front of events of the
// same time when it lands at the very start of the list, after them elsewhere.
void insertEventChain(MidiNoteList& list, MidiEventNode* head, Ticks t);

// The pool's state, for insertNote's inline path: nodes [1, event_pool_used) have been handed
// out, [event_pool_used, event_pool_committed) are ready to use, and event_pool_free heads the
// freed ones.
extern size_t event_pool_used;
extern size_t event_pool_committed;
extern EventRef event_pool_free;

// insertNote for any note.
void insert_note_anywhere(int channel, uint8_t program, uint8_t key, uint8_t velocity, Ticks t,
                          uint32_t d);

// A note as makeNote puts it into list channel: the note on carrying its program change
// at t (insertEventChain), the note off at t + d (insertEvent).
inline void insertNote(int channel, uint8_t program, uint8_t key, uint8_t velocity, Ticks t,
                       uint32_t d) {
    // Most notes start at or after the list's tail: both nodes go to the end, as the
    // general rules put them (at the very start, though, a note on at the first event's
    // time goes in front of it), and come as a pair from the unused rest of the pool.
    MidiNoteList& list = midinotelist[channel];
    MidiEventNode* const last = list.last;
    const Ticks end = t + d;
    if (last != nullptr && list.last_time <= t && t - list.last_time <= kWidestDelta &&
        list.first->delta < t && event_pool_free == 0 &&
        event_pool_used + 2 <= event_pool_committed) {
        MidiEventNode* const pool = event_pool;
        const EventRef on_ref = static_cast<EventRef>(event_pool_used);
        event_pool_used += 2;
        MidiEventNode* const on = pool + on_ref;
        const uint8_t low = static_cast<uint8_t>(channel);
        on[0] = MidiEventNode{static_cast<uint32_t>(t - list.last_time),
                              on_ref + 1,
                              static_cast<EventRef>(last - pool),
                              static_cast<uint8_t>(0x90 | low),
                              key,
                              velocity,
                              program};
        on[1] = MidiEventNode{d,   0, on_ref,           static_cast<uint8_t>(0x80 | low),
                              key, 0, kNoCarriedProgram};
        last->next = on_ref;
        list.flags |= kListEnabled;
        list.last = on + 1;
        list.last_time = end;
        list.finger = on + 1;
        list.finger_time = end;
        return;
    }
    insert_note_anywhere(channel, program, key, velocity, t, d);
}

// The note off that ends noteOn in its own list and the ticks between them, or nullptr.
MidiEventNode* findNoteOff(const MidiEventNode* noteOn, uint32_t* ticks);

// Frees the nodes from first on (unlinking first from its predecessor).
void freeEventList(MidiEventNode* first);

// Frees all sixteen lists and leaves them empty.
void free_all_lists();

// Start-up: list i gets channel i, a cleared enabled flag and elapsed time 0.
void resetChannelTables();

}  // namespace interp
