// The sixteen midinotelists: per-channel, doubly linked, delta-timed lists of MIDI
// events that the note pass fills and the track builder and the player read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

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
static_assert(offsetof(MidiEventNode, program) == offsetof(MidiEventNode, status) + 3 &&
                  __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "a node's four event bytes are one word, status in its low byte");

// The nodes of every list. Node r is event_pool.nodes[r]; the pool's address range never
// moves.
struct EventPool {
    MidiEventNode* nodes;
    size_t used;  // the next unused node, for insert_note's inline path
};
extern EventPool event_pool;

inline MidiEventNode* event_at(EventRef r) {
    return r != 0 ? event_pool.nodes + r : nullptr;
}
inline EventRef ref_of(const MidiEventNode* node) {
    return node != nullptr ? static_cast<EventRef>(node - event_pool.nodes) : 0;
}
inline MidiEventNode* next_event(const MidiEventNode* node) {
    return event_at(node->next);
}
inline MidiEventNode* prev_event(const MidiEventNode* node) {
    return event_at(node->prev);
}
inline bool carries_program(const MidiEventNode& node) {
    return node.program != kNoCarriedProgram;
}

// Sixty-four bytes, so that a list is one shift from the array's start.
struct alignas(64) MidiNoteList {
    MidiEventNode* first;   // none when empty
    MidiEventNode* last;    // the tail
    Ticks last_time;        // absolute time of the tail event
    MidiEventNode* finger;  // where the next search starts (an event inserted the general
    Ticks finger_time;      // way); none at first, or after the list was cut. Its time
    uint8_t channel;        // MIDI channel, the list's index
    uint8_t flags;          // bit 0: enabled (a note was put into the list)
    // For insert_note's inline path, which the general inserts keep: a note at or after
    // last_time (and within one delta of it) goes right after the tail, whose place is
    // append_ref, and takes its nodes from the unused rest of the pool up to append_limit.
    // The limit is 0 while such a note needs the general way: the list is empty, or all
    // its events lie at one time (a note at that time goes in front), or freed nodes
    // wait for reuse.
    EventRef append_ref;
    Ticks elapsed;  // the player's elapsed time of the list
    size_t append_limit;
};
static_assert(sizeof(MidiNoteList) == 64, "a list is sixty-four bytes");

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
inline ListEvent carried_event(const MidiEventNode& node) {
    return {&node, node.delta, static_cast<uint8_t>(0xC0 | (node.status & 0x0F)), node.program, 0};
}
inline ListEvent own_event(const MidiEventNode& node) {
    return {&node, carries_program(node) ? 0u : node.delta, node.status, node.data1, node.data2};
}

// Calls visit(const ListEvent&) for every event from node first on, in list order.
template <typename Visit>
inline void for_each_event(const MidiEventNode* first, Visit&& visit) {
    for (const MidiEventNode* e = first; e != nullptr; e = next_event(e)) {
        if (carries_program(*e)) visit(carried_event(*e));
        visit(own_event(*e));
    }
}
template <typename Visit>
inline void for_each_event(const MidiNoteList& list, Visit&& visit) {
    for_each_event(list.first, visit);
}

// A node with empty links and no carried program, from the pool; ends the program with
// "midinotelist allocation error" when memory runs out.
MidiEventNode* new_event_node();

// Puts node after every event of the list whose absolute time is t or less.
void insert_event(MidiNoteList& list, MidiEventNode* node, Ticks t);

// Puts the chain head..(its last node) at absolute time t: in front of events of the
// same time when it lands at the very start of the list, after them elsewhere.
void insert_event_chain(MidiNoteList& list, MidiEventNode* head, Ticks t);

// While record is set, the pool grows into the pages of moves a note pass has read from it
// (the note lists then take memory the system has already handed out for the record);
// null: into fresh pages.
struct MoveRecord;
void take_pages_from(MoveRecord* record);

// insert_note for any note.
void insert_note_anywhere(int channel, uint8_t program, uint8_t key, uint8_t velocity, Ticks t,
                          uint32_t d);

// The status, key, velocity and program bytes of a note on node, in the order they
// lie in the node, as one word.
inline uint32_t note_on_word(int channel, uint8_t program, uint8_t key, uint8_t velocity) {
    return (0x90u | static_cast<uint32_t>(channel)) | static_cast<uint32_t>(key) << 8 |
           static_cast<uint32_t>(velocity) << 16 | static_cast<uint32_t>(program) << 24;
}

// insert_note for the word of note_on_word. Most notes start at or after the list's tail:
// both nodes go to the end, as the general rules put them, as a pair from the unused rest
// of the pool.
__attribute__((always_inline)) inline void insert_note_word(int channel, uint32_t on_word, Ticks t,
                                                            uint32_t d) {
    MidiNoteList& list = midinotelist[static_cast<uint32_t>(channel)];
    const Ticks gap = t - list.last_time;
    const size_t ref = event_pool.used;
    if (__builtin_expect((gap >> 32) == 0 && ref + 2 <= list.append_limit, 1)) {
        MidiEventNode* const on = event_pool.nodes + ref;
        const EventRef tail = list.append_ref;
        event_pool.used = ref + 2;
        // The note off: its status, the same key, velocity 0 and no program.
        const uint32_t off_word = (on_word & 0xFFFFu) ^ (0x10u | uint32_t{kNoCarriedProgram} << 24);
        // The eight words in two groups of no neighbours: together the compiler would
        // pack neighbours into vector stores, which take more instructions.
        on[0].delta = static_cast<uint32_t>(gap);
        on[0].prev = tail;
        on[1].delta = d;
        on[1].prev = static_cast<EventRef>(ref);
        __asm__("" ::: "memory");
        on[0].next = static_cast<EventRef>(ref + 1);
        std::memcpy(&on[0].status, &on_word, sizeof on_word);
        on[1].next = 0;
        std::memcpy(&on[1].status, &off_word, sizeof off_word);
        list.last->next = static_cast<EventRef>(ref);
        list.flags |= kListEnabled;
        list.last = on + 1;
        list.last_time = t + d;
        list.append_ref = static_cast<EventRef>(ref + 1);
        return;
    }
    insert_note_anywhere(channel, static_cast<uint8_t>(on_word >> 24),
                         static_cast<uint8_t>(on_word >> 8), static_cast<uint8_t>(on_word >> 16), t,
                         d);
}

// Notes put one after another at the end of one list, as insert_note_word's inline path
// puts them, with the list's tail, its time and the pool's next node kept here between
// the notes instead of in the list (a value of its own, so that they stay in registers).
// Until end_append nothing but append_note and append_note_anywhere may read or change
// the list or the pool; the tail's next link is written by the note after it, or by
// end_append.
struct ListAppend {
    MidiEventNode* pool;
    Ticks last_time;  // the tail's absolute time
    EventRef tail;    // the list's tail while limit is not 0
    int channel;
    size_t used;        // the pool's next unused node
    size_t limit;       // the list's append_limit
    size_t first_used;  // used at begin_append
};

ListAppend begin_append(int channel);
void end_append(ListAppend a);
// The note of append_note that the inline path cannot take, the general way; returns what
// the appends after it go on from.
ListAppend append_note_anywhere(ListAppend a, uint32_t on_word, Ticks t, uint32_t d);

// A note of the word of note_on_word at time t, of d ticks, after the notes appended
// before it; false when it needs append_note_anywhere.
__attribute__((always_inline)) inline bool append_note(ListAppend& a, uint32_t on_word, Ticks t,
                                                       uint32_t d) {
    const Ticks gap = t - a.last_time;
    const size_t ref = a.used;
    if (__builtin_expect((gap >> 32) != 0 || ref + 2 > a.limit, 0)) return false;
    MidiEventNode* const on = a.pool + ref;
    const uint32_t off_word = (on_word & 0xFFFFu) ^ (0x10u | uint32_t{kNoCarriedProgram} << 24);
    a.pool[a.tail].next = static_cast<EventRef>(ref);
    // As in insert_note_word: two groups of no neighbours, so that the compiler does not
    // pack neighbours into vector stores, which take more instructions.
    on[0].delta = static_cast<uint32_t>(gap);
    on[0].prev = a.tail;
    on[1].delta = d;
    on[1].prev = static_cast<EventRef>(ref);
    __asm__("" ::: "memory");
    on[0].next = static_cast<EventRef>(ref + 1);
    std::memcpy(&on[0].status, &on_word, sizeof on_word);
    std::memcpy(&on[1].status, &off_word, sizeof off_word);
    a.tail = static_cast<EventRef>(ref + 1);
    a.used = ref + 2;
    a.last_time = t + d;
    return true;
}

// A note as make_note puts it into list channel: the note on carrying its program change
// at t (insert_event_chain), the note off at t + d (insert_event). The list's finger stays
// where the general way left it when the note goes to the end.
inline void insert_note(int channel, uint8_t program, uint8_t key, uint8_t velocity, Ticks t,
                        uint32_t d) {
    insert_note_word(channel, note_on_word(channel, program, key, velocity), t, d);
}

// The note off that ends noteOn in its own list and the ticks between them, or nullptr.
MidiEventNode* find_note_off(const MidiEventNode* noteOn, uint32_t* ticks);

// Frees the nodes from first on (unlinking first from its predecessor).
void free_event_list(MidiEventNode* first);

// Frees all sixteen lists and leaves them empty.
void free_all_lists();

// Start-up: list i gets channel i, a cleared enabled flag and elapsed time 0.
void reset_channel_tables();

}  // namespace interp
