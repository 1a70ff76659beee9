// The midinotelists. Inserts search from the event inserted last, forward or back:
// absolute times never decrease along a list, so the place found is the one a walk from
// the head finds. A voice puts its next event close to its previous one, so a channel of
// n events costs about n steps however many voices share it; a search from the tail
// would walk back through every later voice each time.
#include "interp/event_list.h"

#include <cstdlib>
#include <vector>

#include "base/report.h"

namespace interp {

MidiNoteList midinotelist[kChannelCount];

// Nodes come from large blocks and go back to a free list: a note pass of millions of
// notes makes millions of nodes, and freeing them one by one through the allocator costs
// more than the pass itself.
static constexpr size_t kBlockNodes = 16384;
static std::vector<MidiEventNode*> node_blocks;
static MidiEventNode* free_nodes = nullptr;
static MidiEventNode* block_next = nullptr;  // the unused rest of the newest block
static MidiEventNode* block_end = nullptr;

static MidiEventNode* new_block() {
    auto* block = static_cast<MidiEventNode*>(std::malloc(kBlockNodes * sizeof(MidiEventNode)));
    if (block == nullptr) base::fatal_error("midinotelist allocation error");
    node_blocks.push_back(block);
    block_next = block + 1;
    block_end = block + kBlockNodes;
    return block;
}

static inline MidiEventNode* new_node(uint8_t status, uint8_t data1, uint8_t data2) {
    MidiEventNode* node;
    if (free_nodes != nullptr) {
        node = free_nodes;
        free_nodes = node->next;
    } else if (block_next != block_end) {
        node = block_next++;
    } else {
        node = new_block();
    }
    *node = MidiEventNode{0, status, data1, data2, nullptr, nullptr};
    return node;
}

MidiEventNode* newEventNode() {
    return new_node(0, 0, 0);
}

// The last event whose absolute time is t or less, and that time; the list's first
// event must lie at t or earlier.
static inline MidiEventNode* last_at_or_before(const MidiNoteList& list, uint32_t t, uint32_t* at) {
    MidiEventNode* e = list.finger != nullptr ? list.finger : list.last;
    uint32_t time = list.finger != nullptr ? list.finger_time : list.last_time;
    if (time <= t) {
        for (MidiEventNode* n = e->next; n != nullptr && n->delta <= t - time; n = n->next) {
            time += n->delta;
            e = n;
        }
    } else {
        while (time > t) {
            time -= e->delta;
            e = e->prev;
        }
    }
    *at = time;
    return e;
}

// Links the chain head..tail (absolute time t, inner deltas kept) after e, which lies at
// time s, or in front of the list when e is null.
static inline void link_after(MidiNoteList& list, MidiEventNode* e, uint32_t s, MidiEventNode* head,
                              MidiEventNode* tail, uint32_t t) {
    MidiEventNode* after = e != nullptr ? e->next : list.first;
    head->delta = t - s;
    head->prev = e;
    tail->next = after;
    if (e != nullptr)
        e->next = head;
    else
        list.first = head;
    uint32_t tail_time = t;
    for (MidiEventNode* n = head->next; n != nullptr && n != after; n = n->next)
        tail_time += n->delta;
    if (after != nullptr) {
        after->delta -= t - s;
        after->prev = tail;
    } else {
        list.last = tail;
        list.last_time = tail_time;
    }
    list.finger = tail;
    list.finger_time = tail_time;
}

static MidiEventNode* chain_tail(MidiEventNode* head) {
    while (head->next != nullptr) head = head->next;
    return head;
}

void insertEvent(MidiNoteList& list, MidiEventNode* node, uint32_t t) {
    node->next = nullptr;
    if (list.first == nullptr || list.first->delta > t) {
        link_after(list, nullptr, 0, node, node, t);
        return;
    }
    uint32_t s;
    MidiEventNode* e = last_at_or_before(list, t, &s);
    link_after(list, e, s, node, node, t);
}

void insertEventChain(MidiNoteList& list, MidiEventNode* head, uint32_t t) {
    MidiEventNode* tail = chain_tail(head);
    if (list.first == nullptr || list.first->delta >= t) {
        link_after(list, nullptr, 0, head, tail, t);
        return;
    }
    uint32_t s;
    MidiEventNode* e = last_at_or_before(list, t, &s);
    link_after(list, e, s, head, tail, t);
}

void insertNote(int channel, uint8_t program, uint8_t key, uint8_t velocity, uint32_t t,
                uint32_t d) {
    MidiNoteList& list = midinotelist[channel];
    const uint8_t low = static_cast<uint8_t>(channel);
    MidiEventNode* change = new_node(static_cast<uint8_t>(0xC0 | low), program, 0);
    MidiEventNode* on = new_node(static_cast<uint8_t>(0x90 | low), key, velocity);
    MidiEventNode* off = new_node(static_cast<uint8_t>(0x80 | low), key, 0);
    change->next = on;
    on->prev = change;
    list.flags |= kListEnabled;

    // The pair, as insertEventChain puts it.
    MidiEventNode* e = nullptr;
    uint32_t s = 0;
    if (list.first != nullptr && list.first->delta < t) e = last_at_or_before(list, t, &s);
    MidiEventNode* after = e != nullptr ? e->next : list.first;
    change->delta = t - s;
    change->prev = e;
    on->next = after;
    if (e != nullptr)
        e->next = change;
    else
        list.first = change;
    if (after != nullptr) {
        after->delta -= t - s;
        after->prev = on;
    }

    const uint32_t end = t + d;
    if (end < t) {  // past the end of time: the general rule
        if (after == nullptr) {
            list.last = on;
            list.last_time = t;
        }
        list.finger = on;
        list.finger_time = t;
        insertEvent(list, off, end);
        return;
    }
    // The note off, as insertEvent puts it: after every event at or before its time, and
    // the note on is one of them, so the search starts there.
    e = on;
    uint32_t time = t;
    MidiEventNode* n = after;
    for (; n != nullptr && n->delta <= end - time; n = n->next) {
        time += n->delta;
        e = n;
    }
    off->delta = end - time;
    off->prev = e;
    off->next = n;
    e->next = off;
    if (n != nullptr) {
        n->delta -= end - time;
        n->prev = off;
    } else {
        list.last = off;
        list.last_time = end;
    }
    list.finger = off;
    list.finger_time = end;
}

MidiEventNode* findNoteOff(const MidiEventNode* noteOn, uint32_t* ticks) {
    uint32_t sum = 0;
    uint8_t channel = noteOn->status & 0x0F;
    for (MidiEventNode* e = noteOn->next; e != nullptr; e = e->next) {
        sum += e->delta;
        if ((e->status & 0xF0) == 0x80 && (e->status & 0x0F) == channel &&
            e->data1 == noteOn->data1) {
            if (ticks != nullptr) *ticks = sum;
            return e;
        }
    }
    return nullptr;
}

void freeEventList(MidiEventNode* first) {
    if (first == nullptr) return;
    if (first->prev != nullptr) first->prev->next = nullptr;
    MidiEventNode* last = chain_tail(first);
    last->next = free_nodes;
    free_nodes = first;
}

void free_all_lists() {
    for (MidiNoteList& list : midinotelist) {
        freeEventList(list.first);
        list.first = nullptr;
        list.last = nullptr;
        list.last_time = 0;
        list.finger = nullptr;
        list.finger_time = 0;
    }
}

void resetChannelTables() {
    for (int i = 0; i < kChannelCount; ++i) {
        midinotelist[i].channel = static_cast<uint8_t>(i);
        midinotelist[i].flags &= static_cast<uint8_t>(~kListEnabled);
        midinotelist[i].elapsed = 0;
    }
}

}  // namespace interp
