// Tests of the midinotelists: inserts, times past 32 bits and the start-of-list rules.
#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <vector>

#include "interp/event_list.h"
#include "interp_fixture.h"

namespace {

using interp::MidiEventNode;
using interp::MidiNoteList;
using interp_test::Event;
using interp_test::events_of;

// The insertion walks as written: from the head, summing deltas, with unsigned
// comparisons. Nodes are (delta, id).
struct ReferenceList {
    struct Node {
        uint32_t delta;
        int id;
    };
    std::vector<Node> nodes;

    // Index after which an event of time t goes, or -1 for the front; front_if_equal
    // selects the chain's rule at the very start of the list.
    long place(uint32_t t, bool front_if_equal, uint32_t* s) const {
        if (nodes.empty()) return -1;
        if (nodes[0].delta > t || (front_if_equal && nodes[0].delta == t)) return -1;
        size_t e = 0;
        *s = nodes[0].delta;
        while (e + 1 < nodes.size() && !(*s + nodes[e + 1].delta > t)) *s += nodes[++e].delta;
        return static_cast<long>(e);
    }
    void insert(const std::vector<int>& ids, uint32_t t, bool chain) {
        uint32_t s = 0;
        const long e = place(t, chain, &s);
        const size_t at = static_cast<size_t>(e + 1);
        if (at < nodes.size()) nodes[at].delta -= t - s;
        std::vector<Node> chain_nodes;
        for (size_t i = 0; i < ids.size(); ++i)
            chain_nodes.push_back({i == 0 ? t - s : 0u, ids[i]});
        nodes.insert(nodes.begin() + static_cast<long>(at), chain_nodes.begin(), chain_nodes.end());
    }
    std::vector<std::pair<uint32_t, int>> timeline() const {
        std::vector<std::pair<uint32_t, int>> out;
        uint32_t time = 0;
        for (const Node& n : nodes) out.push_back({time += n.delta, n.id});
        return out;
    }
};

// Ids travel in data1 and data2, seven bits each.
MidiEventNode* node_with_id(int id) {
    MidiEventNode* n = interp::new_event_node();
    n->status = 0x90;
    n->data1 = static_cast<uint8_t>(id & 0x7F);
    n->data2 = static_cast<uint8_t>(id >> 7);
    return n;
}

std::vector<std::pair<uint32_t, int>> timeline_of(const MidiNoteList& list) {
    std::vector<std::pair<uint32_t, int>> out;
    for (const Event& e : events_of(list)) out.push_back({e.time, e.data1 | (e.data2 << 7)});
    return out;
}

class InterpEventList : public ::testing::Test {
   protected:
    void SetUp() override { interp::free_all_lists(); }
    void TearDown() override { interp::free_all_lists(); }

    // A note as the note pass makes it: the pair at t, the note off at t + d.
    void note(MidiNoteList& list, ReferenceList& ref, uint32_t t, uint32_t d) {
        MidiEventNode* head = node_with_id(next_id_);
        MidiEventNode* on = node_with_id(next_id_ + 1);
        head->next = interp::ref_of(on);
        on->prev = interp::ref_of(head);
        interp::insert_event_chain(list, head, t);
        ref.insert({next_id_, next_id_ + 1}, t, true);
        interp::insert_event(list, node_with_id(next_id_ + 2), t + d);
        ref.insert({next_id_ + 2}, t + d, false);
        next_id_ += 3;
    }
    int next_id_ = 0;
};

TEST_F(InterpEventList, MatchesTheWalkFromTheHeadOnPiecesThatJumpBackInTime) {
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round) {
        interp::free_all_lists();
        MidiNoteList& list = interp::midinotelist[round % interp::kChannelCount];
        ReferenceList ref;
        next_id_ = 0;
        uint32_t time = random() % 3 == 0 ? 0 : random() % 100;
        std::vector<uint32_t> saved = {time};
        for (int i = 0; i < 1000 / 3; ++i) {
            const uint32_t d = random() % 4 == 0 ? 0 : 1 + random() % 96;
            note(list, ref, time, d);
            switch (random() % 6) {
                case 0:
                    saved.push_back(time);
                    break;  // a { or a backslash
                case 1:
                    time = saved[random() % saved.size()];
                    break;  // a } or a /
                default:
                    time += d;
                    break;  // the next note in sequence
            }
        }
        ASSERT_EQ(timeline_of(list), ref.timeline()) << "round " << round;
    }
}

// Times past 32 bits: a gap at the end of a list wider than one delta is bridged by nodes
// of no event, and notes put later inside such a gap, or past it, land at their times.
TEST_F(InterpEventList, TimesPastThirtyTwoBitsKeepTheirPlaces) {
    const interp::Ticks g = interp::Ticks{1} << 32;
    struct Note {
        interp::Ticks t;
        uint32_t d;
    };
    // In order of insertion: into the empty list, inside the bridged gap, at the tail,
    // past the tail by more than a delta, back inside the second gap.
    const Note notes[] = {{g + 5, 7}, {1000, 0x0FFFFFFF}, {g + 12, 3}, {3 * g, 1}, {2 * g, 2}};
    MidiNoteList& list = interp::midinotelist[2];
    std::vector<Event> want;
    for (const Note& n : notes) {
        interp::insert_note(2, 4, 60, 100, n.t, n.d);
        want.push_back({n.t, 0xC2, 4, 0});
        want.push_back({n.t, 0x92, 60, 100});
        want.push_back({n.t + n.d, 0x82, 60, 0});
    }
    std::stable_sort(want.begin(), want.end(),
                     [](const Event& a, const Event& b) { return a.time < b.time; });
    std::vector<Event> got;
    for (const Event& e : events_of(list))
        if (e.status != interp::kNoEvent) got.push_back(e);
    EXPECT_EQ(got, want);
    EXPECT_EQ(list.last_time, 3 * g + 1);
    EXPECT_EQ(list.last->status, 0x82);
}

// A list whose first event lies beyond one delta starts with nodes of no event: the
// start-of-list rule (a pair at the first event's time goes in front of it) still holds,
// for notes put the general way and for the inline path's notes at the tail.
TEST_F(InterpEventList, StartOfListRulesHoldPastThirtyTwoBits) {
    const interp::Ticks g = interp::Ticks{1} << 32;
    struct Note {
        interp::Ticks t;
        uint32_t d;
        uint8_t key;
    };
    // Relative to the start time: two pairs at it (the later in front), a note of no
    // length there, a note inside the list and one after it.
    const Note notes[] = {{0, 20, 45}, {0, 20, 76}, {0, 0, 50}, {10, 5, 60}, {40, 3, 70}};
    auto events_from = [&](interp::Ticks start) {
        interp::free_all_lists();
        for (const Note& n : notes) interp::insert_note(4, 1, n.key, 90, start + n.t, n.d);
        std::vector<Event> got;
        for (Event e : events_of(interp::midinotelist[4])) {
            if (e.status == interp::kNoEvent) continue;
            e.time -= start;
            got.push_back(e);
        }
        return got;
    };
    const std::vector<Event> below = events_from(1000);
    ASSERT_EQ(below.size(), 15u);
    EXPECT_EQ(below[1].data1, 50);
    EXPECT_EQ(below[3].data1, 76);
    EXPECT_EQ(below[5].data1, 45);
    for (interp::Ticks start : {g - 4, g + 7, 3 * g + 12345})
        EXPECT_EQ(events_from(start), below) << start;
}

TEST_F(InterpEventList, StartOfListRules) {
    MidiNoteList& list = interp::midinotelist[3];
    ReferenceList ref;
    // A note off earlier than the first event goes in front; a pair at the first
    // event's time also goes in front, a single event after it.
    interp::insert_event(list, node_with_id(1), 10);
    interp::insert_event(list, node_with_id(2), 5);
    interp::insert_event(list, node_with_id(3), 5);
    MidiEventNode* head = node_with_id(4);
    head->next = interp::ref_of(node_with_id(5));
    interp::next_event(head)->prev = interp::ref_of(head);
    interp::insert_event_chain(list, head, 5);
    interp::insert_event(list, node_with_id(6), 30);
    const std::vector<std::pair<uint32_t, int>> want = {{5, 4}, {5, 5},  {5, 2},
                                                        {5, 3}, {10, 1}, {30, 6}};
    EXPECT_EQ(timeline_of(list), want);
    // Inside the list a pair goes after the events of its own time.
    head = node_with_id(7);
    head->next = interp::ref_of(node_with_id(8));
    interp::next_event(head)->prev = interp::ref_of(head);
    interp::insert_event_chain(list, head, 10);
    const std::vector<std::pair<uint32_t, int>> after = {{5, 4},  {5, 5},  {5, 2},  {5, 3},
                                                         {10, 1}, {10, 7}, {10, 8}, {30, 6}};
    EXPECT_EQ(timeline_of(list), after);
}

TEST_F(InterpEventList, FindNoteOffMatchesKeyAndChannelInTheSameList) {
    MidiNoteList& list = interp::midinotelist[0];
    const auto add = [&](uint8_t status, uint8_t key, uint32_t t) {
        MidiEventNode* n = interp::new_event_node();
        n->status = status;
        n->data1 = key;
        interp::insert_event(list, n, t);
        return n;
    };
    MidiEventNode* on = add(0x90, 60, 0);
    add(0x80, 61, 10);  // another key
    add(0x81, 60, 20);  // another channel
    add(0x90, 60, 25);  // a note on of the same key is not an end
    MidiEventNode* off = add(0x80, 60, 30);
    uint32_t ticks = 0;
    EXPECT_EQ(interp::find_note_off(on, &ticks), off);
    EXPECT_EQ(ticks, 30u);
    EXPECT_EQ(interp::find_note_off(off, &ticks), nullptr);
    // A note on whose note off sits in another list finds nothing.
    MidiEventNode* lone = interp::new_event_node();
    lone->status = 0x92;
    lone->data1 = 40;
    interp::insert_event(interp::midinotelist[2], lone, 0);
    MidiEventNode* elsewhere = interp::new_event_node();
    elsewhere->status = 0x82;
    elsewhere->data1 = 40;
    interp::insert_event(interp::midinotelist[5], elsewhere, 10);
    EXPECT_EQ(interp::find_note_off(lone, &ticks), nullptr);
}

TEST_F(InterpEventList, FreeingCutsTheListAndRecyclesNodes) {
    MidiNoteList& list = interp::midinotelist[0];
    std::set<MidiEventNode*> freed;
    for (int i = 0; i < 5; ++i)
        interp::insert_event(list, node_with_id(i), static_cast<uint32_t>(i));
    MidiEventNode* third = interp::next_event(interp::next_event(list.first));
    for (MidiEventNode* n = third; n != nullptr; n = interp::next_event(n)) freed.insert(n);
    interp::free_event_list(third);
    EXPECT_EQ(interp::next_event(interp::next_event(list.first)), nullptr)
        << "the predecessor no longer points into it";
    interp::free_event_list(nullptr);
    for (int i = 0; i < 3; ++i) {
        MidiEventNode* n = interp::new_event_node();
        EXPECT_EQ(freed.count(n), 1u) << "freed nodes come back first";
        EXPECT_EQ(n->next, 0u);
        EXPECT_EQ(n->prev, 0u);
        EXPECT_EQ(n->delta, 0u);
        EXPECT_FALSE(interp::carries_program(*n));
    }
    list.last = interp::next_event(list.first);  // the cut left the list two events long
    list.last_time = 1;
    interp::free_all_lists();
    EXPECT_EQ(list.first, nullptr);
    EXPECT_EQ(list.last, nullptr);
}

// A note is two nodes, the note on carrying its program change, and the readers see the
// three events; the lists stay whole when they grow past many slices of the pool.
TEST_F(InterpEventList, NotesCarryTheirProgramChangeAcrossManySlicesOfThePool) {
    MidiNoteList& list = interp::midinotelist[4];
    constexpr int kNotes = 150000;
    interp::insert_note(4, 3, 60, 90, 0, 5);
    const MidiEventNode* first = list.first;
    for (int i = 1; i < kNotes; ++i)
        interp::insert_note(4, static_cast<uint8_t>(i % 127), static_cast<uint8_t>(1 + i % 120), 64,
                            static_cast<uint32_t>(i) * 10, 5);
    int nodes = 0;
    for (const MidiEventNode* n = list.first; n != nullptr; n = interp::next_event(n)) ++nodes;
    EXPECT_EQ(nodes, 2 * kNotes);
    EXPECT_EQ(list.first, first) << "nodes never move";
    const std::vector<Event> got = events_of(list);
    ASSERT_EQ(got.size(), 3u * kNotes);
    const std::vector<Event> head = {got.begin(), got.begin() + 4};
    const std::vector<Event> want = {
        {0, 0xC4, 3, 0}, {0, 0x94, 60, 90}, {5, 0x84, 60, 0}, {10, 0xC4, 1, 0}};
    EXPECT_EQ(head, want);
    const int i = kNotes - 1;
    const uint32_t t = static_cast<uint32_t>(i) * 10;
    const std::vector<Event> tail = {got.end() - 3, got.end()};
    const std::vector<Event> want_tail = {{t, 0xC4, static_cast<int>(i % 127), 0},
                                          {t, 0x94, static_cast<int>(1 + i % 120), 64},
                                          {t + 5, 0x84, static_cast<int>(1 + i % 120), 0}};
    EXPECT_EQ(tail, want_tail);
    EXPECT_EQ(list.last_time, t + 5);
}

// insert_note puts most notes at the end of their list inline and the others the general
// way: the list must be the one of the general rules (insert_event_chain, then insert_event),
// for voices that share the channel and jump back in time, notes at the very start of the
// list and of no length, gaps wider than a delta, where the pool's committed nodes end and
// while freed nodes wait for reuse.
TEST_F(InterpEventList, NotesAreThoseOfTheGeneralRules) {
    MidiNoteList& inline_list = interp::midinotelist[5];
    MidiNoteList& general = interp::midinotelist[6];
    MidiNoteList& scrap = interp::midinotelist[7];
    const auto general_note = [&](uint8_t program, uint8_t key, uint8_t velocity, interp::Ticks t,
                                  uint32_t d) {
        MidiEventNode* on = interp::new_event_node();
        *on = {0, 0, 0, 0x96, key, velocity, program};
        MidiEventNode* off = interp::new_event_node();
        *off = {0, 0, 0, 0x86, key, 0, interp::kNoCarriedProgram};
        interp::insert_event_chain(general, on, t);
        interp::insert_event(general, off, t + d);
    };
    std::mt19937 random(13);
    // Two voices start together with notes of no length at the list's first time.
    std::vector<interp::Ticks> voices = {40, 40, 40};
    bool crossed_edge = false;
    int notes = 0;
    for (; notes < 300000 && !(crossed_edge && notes > 40000); ++notes) {
        const size_t v = notes < 6 ? notes % 2 : random() % 8 == 0 ? random() % 3 : 0;
        const interp::Ticks t = voices[v];
        const uint32_t d = notes < 6 || random() % 7 == 0 ? 0 : 1 + random() % 200;
        const auto program = static_cast<uint8_t>(random() % 127);
        const auto key = static_cast<uint8_t>(1 + random() % 127);
        const auto velocity = static_cast<uint8_t>(random() % 128);
        if (inline_list.append_limit != 0 && interp::event_pool.used + 2 > inline_list.append_limit)
            crossed_edge = true;
        interp::insert_note(5, program, key, velocity, t, d);
        general_note(program, key, velocity, t, d);
        voices[v] += d;
        // The voices keep close, as a piece's do.
        if (voices[v] + 3000 < voices[0]) voices[v] = voices[0] - random() % 1000;
        switch (random() % 2000) {
            case 0:  // a voice goes back to where another one is
                voices[v] = voices[random() % 3];
                break;
            case 1:  // past a gap wider than a delta
                voices[v] += interp::kWidestDelta + random() % 3;
                break;
            case 2:  // nodes freed while the lists grow are used first
                for (int i = 0; i < 5; ++i)
                    interp::insert_event(scrap, node_with_id(i), static_cast<uint32_t>(i));
                interp::free_event_list(scrap.first);
                scrap.first = scrap.last = scrap.finger = nullptr;
                break;
        }
    }
    if (!crossed_edge) GTEST_SKIP() << "the pool's committed nodes never ran out";
    std::vector<Event> want = events_of(general);
    for (Event& e : want)
        if (e.status != interp::kNoEvent) e.status = (e.status & 0xF0) | 5;
    EXPECT_EQ(events_of(inline_list), want);
    EXPECT_EQ(inline_list.last_time, want.back().time);
    EXPECT_GT(want.size(), 3u * static_cast<size_t>(notes) - 1);
}

TEST_F(InterpEventList, ResetChannelTables) {
    for (int i = 0; i < interp::kChannelCount; ++i) {
        interp::midinotelist[i].channel = 9;
        interp::midinotelist[i].flags = 0xFF;
        interp::midinotelist[i].elapsed = 77;
    }
    interp::reset_channel_tables();
    for (int i = 0; i < interp::kChannelCount; ++i) {
        EXPECT_EQ(interp::midinotelist[i].channel, i);
        EXPECT_FALSE(interp::list_enabled(i));
        EXPECT_EQ(interp::midinotelist[i].elapsed, 0u);
    }
}

}  // namespace
