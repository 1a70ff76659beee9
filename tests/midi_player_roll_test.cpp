// The piano roll's notes: positions, colours carried across lists, and notes whose
// note off is missing.
#include <gtest/gtest.h>

#include "midi/piano_roll.h"
#include "midi_test_support.h"

namespace {

using midi::RollArea;
using midi_test::add_event;
using midi_test::add_note;

class PlayerRoll : public ::testing::Test {
   protected:
    void SetUp() override {
        interp::free_all_lists();
        interp::reset_channel_tables();
    }
    void TearDown() override { SetUp(); }
};

TEST_F(PlayerRoll, ScreenPositions) {
    struct Case {
        uint32_t t, length;
        int x;
    } cases[] = {
        {0, 96, 20}, {96, 96, 620}, {47, 96, 313}, {1, 7, 105}, {4000000000u, 4000000000u, 620}};
    for (const Case& c : cases) EXPECT_EQ(midi::roll_x({20, 356, 600, c.length}, c.t), c.x) << c.t;
}

TEST_F(PlayerRoll, NotesTakeTheLastProgramsColour) {
    add_note(0, 0, 3, 60, 64, 48);
    add_note(0, 48, 15, 62, 64, 48);  // 15 is the background: drawn in 16
    add_event(1, 0, 0x91, 10, 64);    // list 1 begins with a note: the colour carries over
    add_event(1, 24, 0x81, 10, 0);
    add_event(2, 12, 0x92, 70, 64);  // no note off: one pixel
    interp::midinotelist[2].flags |= interp::kListEnabled;
    std::vector<midi::RollNote> notes = midi::piano_roll_notes({20, 356, 600, 96});
    ASSERT_EQ(notes.size(), 4u);
    struct Expect {
        int x0, x1, y, colour;
        bool dot;
    } expect[] = {{20, 320, 236, 3, false},
                  {320, 620, 232, 16, false},
                  {20, 170, 336, 16, false},
                  {95, 95, 216, 16, true}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(notes[i].x0, expect[i].x0) << i;
        EXPECT_EQ(notes[i].x1, expect[i].x1) << i;
        EXPECT_EQ(notes[i].y, expect[i].y) << i;
        EXPECT_EQ(notes[i].colour, expect[i].colour) << i;
        EXPECT_EQ(notes[i].dot, expect[i].dot) << i;
    }
}

}  // namespace
