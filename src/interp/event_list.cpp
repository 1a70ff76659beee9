// The midinotelists. Inserts search from the event inserted last the general way, forward
// or back: absolute times never decrease along a list, so the place found is the one a walk
// from the head finds. A voice puts its next event close to its previous one, so a channel
// of n events costs about n steps however many voices share it; a search from the tail
// would walk back through every later voice each time. (Notes put at the end, the inline
// path of insert_note, leave the finger where it was: the voice behind the others finds its
// place again, and a search past the tail takes the tail.)
#include "interp/event_list.h"

#include <sys/mman.h>

#include <cstddef>

#include "base/report.h"
#include "interp/move_record.h"

namespace interp {

MidiNoteList midinotelist[kChannelCount];
EventPool event_pool = {nullptr, 0};

// Every node lives in one address range, reserved once and committed a slice at a time
// as the lists grow, so that 32-bit places link the nodes and the range never moves.
// Freed nodes go to a free list: a note pass of millions of notes makes millions of
// nodes, and handing them back one by one costs more than the pass itself.
// A slice is a quarter of a megabyte, or a 64th of what is committed when that is more:
// what the last one holds beyond the nodes in use stays small beside the notes, and a
// pool of millions of notes grows in a few hundred steps (each a call of the system).
static constexpr size_t kSliceNodes = 4096;
// The places a 32-bit link reaches; where addresses are 32 bits wide (WebAssembly) a
// reservation is memory taken at once, so it asks for 64 MiB of nodes, two million notes.
static constexpr size_t kMostNodes =
    sizeof(size_t) >= 8 ? static_cast<size_t>(uint64_t{1} << 32) : size_t{1} << 22;
static constexpr size_t kFewestReserved = size_t{1} << 20;
static size_t reserved_nodes = 0;
static size_t event_pool_committed = 0;
static EventRef event_pool_free = 0;
static size_t fast_end = 0;  // where insert_note's inline path stops taking unused nodes

// insert_note's inline path takes unused nodes only while no freed node waits.
static void update_fast_end() {
    fast_end = event_pool_free == 0 ? event_pool_committed : 0;
    for (MidiNoteList& list : midinotelist) list.append_limit = list.append_ref != 0 ? fast_end : 0;
}

// The record whose read pages new slices take, while a note pass reads it.
static MoveRecord* page_donor = nullptr;

void take_pages_from(MoveRecord* record) {
    page_donor = record;
}

static void reserve_pool() {
    for (size_t nodes = kMostNodes; nodes >= kFewestReserved; nodes /= 2) {
        void* range = ::mmap(nullptr, nodes * sizeof(MidiEventNode), PROT_NONE,
                             MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (range == MAP_FAILED) continue;
        event_pool.nodes = static_cast<MidiEventNode*>(range);
        reserved_nodes = nodes;
        event_pool.used = 1;  // place 0 means no node
        return;
    }
    base::fatal_error("midinotelist allocation error");
}

// A slice is the pages of moves the note pass has read, when there are such (every node is
// written before it is read, so what they held does not matter), or fresh ones.
static void commit_slice() {
    if (event_pool.nodes == nullptr) reserve_pool();
    MidiEventNode* const slice = event_pool.nodes + event_pool_committed;
    size_t nodes = event_pool_committed / 64 / kSliceNodes * kSliceNodes;
    if (nodes < kSliceNodes) nodes = kSliceNodes;
    if (nodes > reserved_nodes - event_pool_committed && event_pool_committed < reserved_nodes)
        nodes = reserved_nodes - event_pool_committed;
    const size_t bytes = nodes * sizeof(MidiEventNode);
    if (event_pool_committed + nodes > reserved_nodes ||
        ((page_donor == nullptr || !hand_over_read_pages(*page_donor, slice, bytes)) &&
         ::mprotect(slice, bytes, PROT_READ | PROT_WRITE) != 0))
        base::fatal_error("midinotelist allocation error");
    event_pool_committed += nodes;
    update_fast_end();
}

static inline MidiEventNode* new_node(uint8_t status, uint8_t data1, uint8_t data2,
                                      uint8_t program) {
    MidiEventNode* node;
    if (event_pool_free != 0) {
        node = event_pool.nodes + event_pool_free;
        event_pool_free = node->next;
        if (event_pool_free == 0) update_fast_end();
    } else {
        if (event_pool.used == event_pool_committed) commit_slice();
        node = event_pool.nodes + event_pool.used++;
    }
    *node = MidiEventNode{0, 0, 0, status, data1, data2, program};
    return node;
}

MidiEventNode* new_event_node() {
    return new_node(0, 0, 0, kNoCarriedProgram);
}

// The last event whose absolute time is t or less, and that time; the list's first
// event must lie at t or earlier.
static inline MidiEventNode* last_at_or_before(const MidiNoteList& list, Ticks t, Ticks* at) {
    // At or after the tail: the finger may lie far behind, after notes put at the end.
    if (list.last_time <= t) {
        *at = list.last_time;
        return list.last;
    }
    MidiEventNode* const pool = event_pool.nodes;
    MidiEventNode* e = list.finger != nullptr ? list.finger : list.last;
    Ticks time = list.finger != nullptr ? list.finger_time : list.last_time;
    if (time <= t) {
        for (EventRef r = e->next; r != 0 && pool[r].delta <= t - time; r = pool[r].next) {
            time += pool[r].delta;
            e = pool + r;
        }
    } else {
        while (time > t) {
            time -= e->delta;
            e = pool + e->prev;
        }
    }
    *at = time;
    return e;
}

// Appends nodes of no event to the list, whose tail e lies at time *s (e null: the list
// is empty), until time t is within one delta of the tail; returns the new tail and
// leaves its time in *s.
static MidiEventNode* bridge_to(MidiNoteList& list, MidiEventNode* e, Ticks* s, Ticks t) {
    while (t - *s > kWidestDelta) {
        MidiEventNode* node = new_node(kNoEvent, 0, 0, kNoCarriedProgram);
        node->delta = static_cast<uint32_t>(kWidestDelta);
        node->prev = ref_of(e);
        if (e != nullptr)
            e->next = ref_of(node);
        else
            list.first = node;
        e = node;
        *s += kWidestDelta;
        list.last = e;
        list.last_time = *s;
    }
    return e;
}

// The absolute time of the list's first event, past the nodes of no event it may start
// with (a list whose first event lies beyond one delta); the list is not empty.
static inline Ticks first_event_time(const MidiNoteList& list) {
    const MidiEventNode* n = list.first;
    Ticks time = n->delta;
    while (n->status == kNoEvent && n->next != 0) {
        n = event_pool.nodes + n->next;
        time += n->delta;
    }
    return time;
}

// insert_note's inline path may append to the tail unless the list is empty or all its
// events lie at one time.
static inline void update_append(MidiNoteList& list) {
    list.append_ref =
        list.last != nullptr && first_event_time(list) < list.last_time ? ref_of(list.last) : 0;
    list.append_limit = list.append_ref != 0 ? fast_end : 0;
}

// Whether an event chain at time t lands at the very start of the list: no event lies
// before t. Then it goes in front of the first event, after the nodes of no event that
// lie before it and end at t or earlier: the last of them is *e (null: none) at time *s.
static inline bool at_list_start(const MidiNoteList& list, Ticks t, MidiEventNode** e, Ticks* s) {
    *e = nullptr;
    *s = 0;
    if (list.first == nullptr || list.first->status != kNoEvent)
        return list.first == nullptr || list.first->delta >= t;
    for (MidiEventNode* n = list.first; n != nullptr; n = next_event(n)) {
        if (n->delta > t - *s) return true;
        if (n->status != kNoEvent) return *s + n->delta == t;
        *s += n->delta;
        *e = n;
    }
    return true;
}

// Links the chain head..tail (absolute time t, inner deltas kept) after e, which lies at
// time s, or in front of the list when e is null.
static inline void link_after(MidiNoteList& list, MidiEventNode* e, Ticks s, MidiEventNode* head,
                              MidiEventNode* tail, Ticks t) {
    const bool at_front = e == nullptr || e->status == kNoEvent;
    MidiEventNode* after = e != nullptr ? next_event(e) : list.first;
    if (after == nullptr) e = bridge_to(list, e, &s, t);
    head->delta = static_cast<uint32_t>(t - s);
    head->prev = ref_of(e);
    tail->next = ref_of(after);
    if (e != nullptr)
        e->next = ref_of(head);
    else
        list.first = head;
    Ticks tail_time = t;
    for (MidiEventNode* n = next_event(head); n != nullptr && n != after; n = next_event(n))
        tail_time += n->delta;
    if (after != nullptr) {
        after->delta -= static_cast<uint32_t>(t - s);
        after->prev = ref_of(tail);
    } else {
        list.last = tail;
        list.last_time = tail_time;
    }
    list.finger = tail;
    list.finger_time = tail_time;
    if (at_front || after == nullptr) update_append(list);
}

static MidiEventNode* chain_tail(MidiEventNode* head) {
    while (head->next != 0) head = event_pool.nodes + head->next;
    return head;
}

void insert_event(MidiNoteList& list, MidiEventNode* node, Ticks t) {
    node->next = 0;
    if (list.first == nullptr || list.first->delta > t) {
        link_after(list, nullptr, 0, node, node, t);
        return;
    }
    Ticks s;
    MidiEventNode* e = last_at_or_before(list, t, &s);
    link_after(list, e, s, node, node, t);
}

void insert_event_chain(MidiNoteList& list, MidiEventNode* head, Ticks t) {
    MidiEventNode* tail = chain_tail(head);
    MidiEventNode* e;
    Ticks s;
    if (!at_list_start(list, t, &e, &s)) e = last_at_or_before(list, t, &s);
    link_after(list, e, s, head, tail, t);
}

void insert_note_anywhere(int channel, uint8_t program, uint8_t key, uint8_t velocity, Ticks t,
                          uint32_t d) {
    MidiNoteList& list = midinotelist[channel];
    const uint8_t low = static_cast<uint8_t>(channel);
    MidiEventNode* on = new_node(static_cast<uint8_t>(0x90 | low), key, velocity, program);
    MidiEventNode* off = new_node(static_cast<uint8_t>(0x80 | low), key, 0, kNoCarriedProgram);
    MidiEventNode* const pool = event_pool.nodes;
    const EventRef on_ref = static_cast<EventRef>(on - pool);
    const EventRef off_ref = static_cast<EventRef>(off - pool);
    list.flags |= kListEnabled;
    const Ticks end = t + d;

    // The note on, as insert_event_chain puts it.
    MidiEventNode* e;
    Ticks s;
    if (!at_list_start(list, t, &e, &s)) e = last_at_or_before(list, t, &s);
    const bool at_front = e == nullptr || e->status == kNoEvent;
    const EventRef after = e != nullptr ? e->next : ref_of(list.first);
    if (after == 0) e = bridge_to(list, e, &s, t);
    on->delta = static_cast<uint32_t>(t - s);
    on->prev = ref_of(e);
    on->next = after;
    if (e != nullptr)
        e->next = on_ref;
    else
        list.first = on;
    if (after != 0) {
        pool[after].delta -= static_cast<uint32_t>(t - s);
        pool[after].prev = on_ref;
    }

    // The note off, as insert_event puts it: after every event at or before its time, and
    // the note on is one of them, so the search starts there.
    e = on;
    Ticks time = t;
    EventRef n = after;
    for (; n != 0 && pool[n].delta <= end - time; n = pool[n].next) {
        time += pool[n].delta;
        e = pool + n;
    }
    off->delta = static_cast<uint32_t>(end - time);
    off->prev = static_cast<EventRef>(e - pool);
    off->next = n;
    e->next = off_ref;
    if (n != 0) {
        pool[n].delta -= static_cast<uint32_t>(end - time);
        pool[n].prev = off_ref;
    } else {
        list.last = off;
        list.last_time = end;
    }
    list.finger = off;
    list.finger_time = end;
    // A note inside the list leaves its ends, and so the inline path's state, as they were.
    if (at_front || n == 0) update_append(list);
}

ListAppend begin_append(int channel) {
    const MidiNoteList& list = midinotelist[static_cast<uint32_t>(channel)];
    return {event_pool.nodes, list.last_time,    list.append_ref, channel,
            event_pool.used,  list.append_limit, event_pool.used};
}

void end_append(ListAppend a) {
    if (a.used == a.first_used) return;
    MidiNoteList& list = midinotelist[static_cast<uint32_t>(a.channel)];
    a.pool[a.tail].next = 0;
    event_pool.used = a.used;
    list.flags |= kListEnabled;
    list.last = a.pool + a.tail;
    list.last_time = a.last_time;
    list.append_ref = a.tail;
}

ListAppend append_note_anywhere(ListAppend a, uint32_t on_word, Ticks t, uint32_t d) {
    end_append(a);
    insert_note_word(a.channel, on_word, t, d);
    return begin_append(a.channel);
}

MidiEventNode* find_note_off(const MidiEventNode* noteOn, uint32_t* ticks) {
    uint32_t sum = 0;
    uint8_t channel = noteOn->status & 0x0F;
    for (MidiEventNode* e = next_event(noteOn); e != nullptr; e = next_event(e)) {
        sum += e->delta;
        if ((e->status & 0xF0) == 0x80 && (e->status & 0x0F) == channel &&
            e->data1 == noteOn->data1) {
            if (ticks != nullptr) *ticks = sum;
            return e;
        }
    }
    return nullptr;
}

void free_event_list(MidiEventNode* first) {
    if (first == nullptr) return;
    if (first->prev != 0) event_pool.nodes[first->prev].next = 0;
    first->prev = 0;
    MidiEventNode* last = chain_tail(first);
    last->next = event_pool_free;
    event_pool_free = ref_of(first);
    // The cut may have taken a list's tail: its next note takes the general way, which
    // finds the tail the list is left with.
    for (MidiNoteList& list : midinotelist) list.append_ref = 0;
    update_fast_end();
}

void free_all_lists() {
    // With every list empty no node is in use: the pool starts over from its beginning,
    // and the next pass takes its nodes in order from the committed slices.
    event_pool_free = 0;
    if (event_pool.nodes != nullptr) event_pool.used = 1;
    for (MidiNoteList& list : midinotelist) {
        list.append_ref = 0;
        list.append_limit = 0;
        list.first = nullptr;
        list.last = nullptr;
        list.last_time = 0;
        list.finger = nullptr;
        list.finger_time = 0;
    }
    update_fast_end();
}

void reset_channel_tables() {
    for (int i = 0; i < kChannelCount; ++i) {
        midinotelist[i].channel = static_cast<uint8_t>(i);
        midinotelist[i].flags &= static_cast<uint8_t>(~kListEnabled);
        midinotelist[i].elapsed = 0;
    }
}

}  // namespace interp
