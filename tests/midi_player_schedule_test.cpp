// The player's schedule against fixture lists: what goes out, in which order, at which
// tick, and what a rewind, the end of the piece and a seek send.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "midi/playback.h"
#include "midi/tick_counter.h"
#include "midi_test_support.h"

namespace {

using midi::playback;
using midi_test::add_event;
using midi_test::add_note;
using Sent = std::vector<std::string>;

Sent sent;

void record(const uint8_t* bytes, int length) {
    std::string text;
    char hex[4];
    for (int i = 0; i < length; ++i) {
        std::snprintf(hex, sizeof hex, i == 0 ? "%02X" : " %02X", bytes[i]);
        text += hex;
    }
    sent.push_back(text);
}

// The sixteen all-notes-off messages of a rewind or a close.
Sent silence() {
    Sent s;
    char text[16];
    for (int ch = 0; ch < 16; ++ch) {
        std::snprintf(text, sizeof text, "B%X 7B 00", ch);
        s.push_back(text);
    }
    return s;
}

Sent concat(Sent a, const Sent& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class PlayerSchedule : public ::testing::Test {
   protected:
    void SetUp() override {
        interp::free_all_lists();
        interp::reset_channel_tables();
        playback = {};
        playback.length = 96;
        midi::set_message_sink(record);
        sent.clear();
    }
    void TearDown() override {
        midi::set_message_sink(nullptr);
        interp::free_all_lists();
        interp::reset_channel_tables();
    }
    // Idle steps at each tick from..to; returns what went out.
    Sent run(int from, int to) {
        sent.clear();
        for (int t = from; t <= to; ++t) {
            midi::tick_counter = t;
            while (midi::playback_idle_step() > 0) {
            }
        }
        return sent;
    }
    void rewind() {
        midi::rewind_playback();
        sent.clear();
    }
};

TEST_F(PlayerSchedule, RewindSilencesPansAndSelectsTheFirstEvent) {
    add_note(2, 10, 5, 60, 64, 20);
    add_note(7, 4, 1, 62, 64, 20);
    interp::midinotelist[9].flags |= interp::kListEnabled;  // enabled but empty
    midi::tick_counter = 500;
    midi::rewind_playback();
    EXPECT_EQ(sent, concat(silence(), {"B2 0A 43", "B7 0A 43", "B9 0A 43"}));
    EXPECT_FALSE(interp::list_enabled(9));
    EXPECT_EQ(midi::tick_counter, 0);
    EXPECT_TRUE(playback.playing);
    EXPECT_EQ(playback.next_list, 7);
    EXPECT_EQ(playback.next_time, 4u);
}

TEST_F(PlayerSchedule, NothingToPlayDoesNotStart) {
    midi::rewind_playback();
    EXPECT_FALSE(playback.playing);
    EXPECT_EQ(run(0, 200), Sent{});
}

TEST_F(PlayerSchedule, ChordOrderFollowsListThatPlayedLast) {
    add_note(1, 0, 3, 64, 70, 48);
    add_note(0, 0, 2, 60, 80, 48);
    rewind();
    // List 0 opens (lowest index) and keeps the turn while its events share tick 0;
    // at tick 48 list 1 played last, so its note off goes before list 0's.
    EXPECT_EQ(run(0, 47), (Sent{"C0 02", "90 3C 50", "C1 03", "91 40 46"}));
    EXPECT_EQ(run(48, 48), (Sent{"81 40 00", "80 3C 00"}));
}

TEST_F(PlayerSchedule, EventsWaitForTheirTick) {
    add_note(0, 10, 0, 60, 64, 20);
    rewind();
    EXPECT_EQ(run(0, 9), Sent{});
    EXPECT_EQ(run(10, 10), (Sent{"C0 00", "90 3C 40"}));
    EXPECT_EQ(run(11, 29), Sent{});
    EXPECT_EQ(run(30, 30), Sent{"80 3C 00"});
}

TEST_F(PlayerSchedule, OneEventPerStepUnlessAllDue) {
    add_note(0, 0, 0, 60, 64, 20);
    add_note(1, 0, 0, 64, 64, 20);
    struct Case {
        bool all_due;
        int sent_by_first_step;
    } cases[] = {{false, 1}, {true, 4}};
    for (const Case& c : cases) {
        rewind();
        playback.send_all_due = c.all_due;
        midi::tick_counter = 5;
        EXPECT_EQ(midi::playback_idle_step(), c.sent_by_first_step) << c.all_due;
    }
}

TEST_F(PlayerSchedule, StoredBytesAreCorrectedOnTheWayOut) {
    add_note(2, 0, 0, 60, 64, 10);
    add_event(2, 5, 0x95, 61, 33);   // a note on whose status names another channel
    add_event(2, 30, 0x80, 60, 99);  // a note off stored with a velocity
    add_event(2, 40, 0xB2, 7, 100);  // a kind of event the player does not send
    rewind();
    EXPECT_EQ(run(0, 40), (Sent{"C2 00", "92 3C 40", "92 3D 21", "82 3C 00", "82 3C 00"}));
}

TEST_F(PlayerSchedule, PausedStepsSendNothing) {
    add_note(0, 0, 0, 60, 64, 10);
    rewind();
    playback.paused = true;
    EXPECT_EQ(run(0, 50), Sent{});
    playback.paused = false;
    EXPECT_EQ(run(0, 0).size(), 2u);
}

TEST_F(PlayerSchedule, TheEndStopsOrLoops) {
    add_note(0, 0, 0, 60, 64, 10);
    rewind();
    run(0, 10);
    EXPECT_EQ(playback.next_node, nullptr);
    EXPECT_EQ(playback.next_time, 96u);  // the piece's length
    EXPECT_EQ(run(11, 11), Sent{});
    EXPECT_FALSE(playback.playing);

    rewind();
    playback.loop = true;
    // The step after the last event rewinds at once, still at tick 10.
    EXPECT_EQ(run(0, 10),
              concat({"C0 00", "90 3C 40", "80 3C 00"}, concat(silence(), {"B0 0A 43"})));
    EXPECT_TRUE(playback.playing);
    EXPECT_EQ(midi::tick_counter, 0);
    EXPECT_EQ(run(0, 0), (Sent{"C0 00", "90 3C 40"}));
}

TEST_F(PlayerSchedule, SeekSendsOnlyProgramChanges) {
    add_note(0, 0, 5, 60, 64, 20);
    add_note(0, 40, 6, 62, 64, 20);
    add_note(1, 30, 7, 64, 64, 30);
    rewind();
    run(0, 70);  // to the end
    struct Case {
        int target;
        Sent sent;  // by the seek
        Sent next;  // by idle steps from the target on, up to tick 70
        int at;     // where the seek leaves playback
    } cases[] = {
        // backwards: rewind, then the program changes up to the target
        {35,
         concat(silence(), {"B0 0A 43", "B1 0A 43", "C0 05", "C1 07"}),
         {"C0 06", "90 3E 40", "80 3E 00", "81 40 00"},
         35},
        {0,
         concat(silence(), {"B0 0A 43", "B1 0A 43"}),
         {"C0 05", "90 3C 40", "80 3C 00", "C1 07", "91 40 40", "C0 06", "90 3E 40", "80 3E 00",
          "81 40 00"},
         0},
        {-5, concat(silence(), {"B0 0A 43", "B1 0A 43"}), {}, 0},
    };
    for (const Case& c : cases) {
        sent.clear();
        EXPECT_EQ(midi::seek_playback(c.target), c.at) << c.target;
        EXPECT_EQ(sent, c.sent) << c.target;
        if (!c.next.empty()) {
            EXPECT_EQ(run(c.at, 70), c.next) << c.target;
        }
    }
}

TEST_F(PlayerSchedule, SeekForwardFromTheStart) {
    add_note(0, 0, 5, 60, 64, 20);
    add_note(1, 30, 7, 64, 64, 30);
    rewind();
    EXPECT_EQ(midi::seek_playback(25), 25);
    EXPECT_EQ(sent, (Sent{"C0 05"}));  // no rewind: nothing was played yet
    EXPECT_EQ(run(25, 60), (Sent{"C1 07", "91 40 40", "81 40 00"}));
}

// Past 2^32 ticks: a seek lands between two notes of lists whose times no longer fit 32
// bits, with a gap in one list wider than one delta, and the clock plays on from there.
TEST_F(PlayerSchedule, TimesPastThirtyTwoBits) {
    const interp::Ticks g = interp::Ticks{1} << 32;
    add_note(0, 10, 5, 60, 64, 20);
    add_note(0, 3 * g, 5, 62, 64, 4);
    add_note(1, g + 2, 7, 64, 64, 3);
    playback.length = 3 * g + 4;
    rewind();
    EXPECT_EQ(midi::seek_playback(static_cast<int64_t>(g)), static_cast<int64_t>(g));
    EXPECT_EQ(sent, (Sent{"C0 05"}));
    sent.clear();
    for (interp::Ticks t : {g + 2, g + 5, 3 * g, 3 * g + 4}) {
        midi::tick_counter = static_cast<int64_t>(t);
        while (midi::playback_idle_step() > 0) {
        }
    }
    EXPECT_EQ(sent, (Sent{"C1 07", "91 40 40", "81 40 00", "C0 05", "90 3E 40", "80 3E 00"}));
}

}  // namespace
