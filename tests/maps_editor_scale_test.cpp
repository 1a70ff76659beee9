// Tests of the map editor's scale field and user scales.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "maps/map_model.h"
#include "maps/scale_definition.h"

namespace {

// Map 2 is made current because define_user_scale works on the current map, and map 0 can then
// show that other maps stay as they were.
class MapsEditorScale : public ::testing::Test {
   protected:
    void SetUp() override {
        maps::init_maps();
        maps::current_map = 2;
    }
    // The copy is not bounded, so a typed text has to fit user_scale_text with its ending zero.
    static void type(const char* text) { std::strcpy(maps::user_scale_text, text); }
    static std::vector<int> intervals(const maps::Scale* scale) { return scale->intervals; }
};

TEST_F(MapsEditorScale, AcceptedTextsBecomeTheCurrentMapsScale) {
    struct Case {
        const char* typed;
        std::vector<int> intervals;  // degrees, then the period
        const char* normal_form;
    };
    // Numbers below 1 are dropped and the rest become intervals by subtracting 1. The period is
    // the lowest interval raised by twelves until it passes the highest: 0 becomes 12, or 24 when
    // 12 is itself a degree, and 2 becomes 14.
    const Case cases[] = {
        {"1,3,5,8,10", {0, 2, 4, 7, 9, 12}, "1 3 5 8 10 "},
        {"1 5 8 13", {0, 4, 7, 12, 24}, "1 5 8 13 "},
        {"  0, 3 ,,5 -2 8", {2, 4, 7, 14}, "3 5 8 "},
        {"1 2 3 4 5 6 7 8 9 10 11 12",
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
         "1 2 3 4 5 6 7 8 9 10 11 12 "},
    };
    for (const Case& c : cases) {
        type(c.typed);
        const maps::Scale* scale = maps::define_user_scale();
        // Stops the test on a rejected text, because the next lines read through the pointer.
        ASSERT_NE(scale, nullptr) << c.typed;
        EXPECT_EQ(intervals(scale), c.intervals) << c.typed;
        EXPECT_EQ(maps::last_user_scale, scale);
        EXPECT_EQ(maps::music_maps[2].scale, scale);
        // Even a list equal to a built-in scale is the user's.
        EXPECT_STREQ(maps::music_maps[2].scaleName, "user's");
        EXPECT_STREQ(maps::scale_display, "user's");
        EXPECT_STREQ(maps::user_scale_text, c.normal_form);
    }
}

TEST_F(MapsEditorScale, RejectedTextsChangeNeitherTheMapNorTheText) {
    // None of these texts holds a number of 1 or more, so no degree is left.
    const char* const rejected[] = {"", "0, -2 word", "   ", "-1,-3"};
    for (const char* typed : rejected) {
        type("1 3 5 ");
        const maps::Scale* earlier = maps::define_user_scale();
        type(typed);
        EXPECT_EQ(maps::define_user_scale(), nullptr) << typed;
        // A rejection clears last_user_scale although the map goes on using the earlier scale, so
        // the two pointers may differ.
        EXPECT_EQ(maps::last_user_scale, nullptr);
        EXPECT_EQ(maps::music_maps[2].scale, earlier);
        EXPECT_STREQ(maps::user_scale_text, typed);  // kept as typed
    }
    const maps::MusicMap& untouched = maps::music_maps[0];
    EXPECT_EQ(untouched.scale, &maps::builtin_scales[1].scale);
    EXPECT_STREQ(untouched.scaleName, "Major");
}

// Each definition makes a record of its own and must leave earlier ones alive and unchanged, since
// maps hold plain pointers to them.
TEST_F(MapsEditorScale, AMapKeepsItsUserScaleWhenANewOneIsDefined) {
    type("1 4 8");
    const maps::Scale* first = maps::define_user_scale();
    maps::current_map = 5;
    type("1 2");
    const maps::Scale* second = maps::define_user_scale();
    EXPECT_NE(first, second);
    EXPECT_EQ(maps::music_maps[2].scale, first);
    EXPECT_EQ(intervals(maps::music_maps[2].scale), (std::vector<int>{0, 3, 7, 12}));
    EXPECT_EQ(maps::music_maps[5].scale, second);
}

}  // namespace
