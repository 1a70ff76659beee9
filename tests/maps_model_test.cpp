// Tests of the maps' table, defaults and copies.
#include <gtest/gtest.h>

#include <string>

#include "maps/map_model.h"

namespace {

// The maps, the current map number, the tempo and the display texts are globals that these tests
// write to. Setting them back before each test lets every test start from the defaults, whatever
// ran earlier in the same process.
class MapsModel : public ::testing::Test {
   protected:
    void SetUp() override { maps::init_maps(); }
};

TEST_F(MapsModel, VariableTableOrderLabelsAndKinds) {
    const char* labels[] = {
        "x",         "y",      "z",      "forward x", "forward y", "forward z",    "up x",
        "up y",      "up z",   "left x", "left y",    "left z",    "state length", "draw length",
        "thickness", "nothing"};
    const int kinds[] = {1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 0};
    // The bound is inclusive because the table has one entry past the variables: index
    // kVariableCount holds "nothing", of kind 0. Both arrays here need kVariableCount + 1
    // elements, or the loop reads beyond them.
    for (int i = 0; i <= maps::kVariableCount; ++i) {
        EXPECT_STREQ(maps::variable_table[i].label, labels[i]) << i;
        EXPECT_EQ(maps::variable_table[i].kind, kinds[i]) << i;
    }
}

TEST_F(MapsModel, InitSetsEveryMapAndTheGlobalsToDefaults) {
    // SetUp has already put the defaults in place, so these values are spoiled first. Otherwise
    // the second init_maps() would have nothing to undo, and the checks below would pass even if
    // it did no work.
    maps::music_maps[7].pspread = -3.0f;
    maps::music_maps[7].scaleFn = maps::ignore;
    std::snprintf(maps::assignment_lines[7][2], 80, "volume=nothing");
    maps::current_map = 4;
    maps::tempo = 60;
    maps::init_maps();
    for (int m = 0; m < maps::kMapCount; ++m) {
        const maps::MusicMap& map = maps::music_maps[m];
        // Variable numbers index variable_table: by default pitch follows 0 (x), duration 13 (draw
        // length) and volume 3 (forward x).
        EXPECT_EQ(map.pitchVar, 0);
        EXPECT_EQ(map.durationVar, 13);
        EXPECT_EQ(map.volumeVar, 3);
        EXPECT_EQ(map.pspread, 1.0f);
        EXPECT_EQ(map.dspread, 1.0f);
        EXPECT_EQ(map.vspread, 1.0f);
        EXPECT_EQ(map.dmultiplier, 4.0f);
        // This compares addresses, not contents: a map points at the record in builtin_scales and
        // holds no scale of its own.
        EXPECT_EQ(map.scale, &maps::builtin_scales[1].scale);
        EXPECT_EQ(map.scaleFn, maps::slide_to);
        EXPECT_STREQ(map.scaleName, "Major");
        EXPECT_EQ(map.transpose, 0);
        EXPECT_EQ(map.transposeStack, 0);
        EXPECT_EQ(map.factorStacks, 0);
        for (const char* line : maps::assignment_lines[m]) EXPECT_STREQ(line, "");
    }
    EXPECT_EQ(maps::current_map, 0);
    EXPECT_EQ(maps::tempo, 120);
    EXPECT_STREQ(maps::scale_display, "Major");
    EXPECT_STREQ(maps::scalefn_display, "slide to");
    EXPECT_EQ(maps::last_user_scale, nullptr);
}

// copy_map takes the number of the source and writes into the current map, so current_map has to
// be set before the call. Each source field gets a value other than its default, which makes a
// field left out of the copy show up.
TEST_F(MapsModel, CopyMapTakesEveryFieldButNotTheAssignmentLines) {
    maps::MusicMap& source = maps::music_maps[6];
    source.pitchVar = maps::kNothing;
    source.durationVar = 14;
    source.volumeVar = 9;
    source.pspread = -2.5f;
    source.dspread = 7.0f;
    source.vspread = -0.5f;
    source.dmultiplier = 12.0f;
    source.scale = maps::parse_user_scale("1 4 6");
    std::snprintf(source.scaleName, sizeof source.scaleName, "%s", maps::kUserScaleName);
    source.scaleFn = maps::steps;
    source.transpose = -7;
    source.transposeStack = 1;
    source.factorStacks = 1;
    // Text goes into different lines of source and target, so the checks can tell a line wrongly
    // brought over from map 6 from a line of map 2 wrongly cleared.
    std::snprintf(maps::assignment_lines[6][0], 80, "pitch=nothing");
    std::snprintf(maps::assignment_lines[2][1], 80, "duration=draw length");

    maps::current_map = 2;
    maps::copy_map(6);
    const maps::MusicMap& copy = maps::music_maps[2];
    EXPECT_EQ(copy.pitchVar, maps::kNothing);
    EXPECT_EQ(copy.durationVar, 14);
    EXPECT_EQ(copy.volumeVar, 9);
    EXPECT_EQ(copy.pspread, -2.5f);
    EXPECT_EQ(copy.dspread, 7.0f);
    EXPECT_EQ(copy.vspread, -0.5f);
    EXPECT_EQ(copy.dmultiplier, 12.0f);
    // Source and copy share one scale record, since only the pointer is copied.
    EXPECT_EQ(copy.scale, source.scale);
    EXPECT_STREQ(copy.scaleName, "user's");
    EXPECT_EQ(copy.scaleFn, maps::steps);
    EXPECT_EQ(copy.transpose, -7);
    EXPECT_EQ(copy.transposeStack, 1);
    EXPECT_EQ(copy.factorStacks, 1);
    EXPECT_STREQ(maps::assignment_lines[2][0], "");
    EXPECT_STREQ(maps::assignment_lines[2][1], "duration=draw length");

    maps::copy_map(10);  // no such map: nothing happens
    maps::copy_map(-1);
    EXPECT_EQ(maps::music_maps[2].transpose, -7);
}

TEST_F(MapsModel, MenusSetTheCurrentMapsScaleAndFunction) {
    maps::current_map = 3;
    // The menu number is the index into builtin_scales. The choice changes the current map and the
    // display text together, while map 0 keeps its default scale.
    maps::set_scale_by_menu(4);
    EXPECT_EQ(maps::music_maps[3].scale, &maps::builtin_scales[4].scale);
    EXPECT_STREQ(maps::music_maps[3].scaleName, "blue 1");
    EXPECT_STREQ(maps::scale_display, "blue 1");
    EXPECT_EQ(maps::music_maps[0].scale, &maps::builtin_scales[1].scale);

    // The built-in scales have the numbers 0 to 6, so 7 is the first number past them. A number
    // out of range leaves the map as it was.
    maps::set_scale_by_menu(7);  // the user's scale is the dialog's business
    maps::set_scale_by_menu(-1);
    EXPECT_STREQ(maps::music_maps[3].scaleName, "blue 1");

    maps::set_scalefn_by_menu(2);
    EXPECT_EQ(maps::music_maps[3].scaleFn, maps::constant);
    EXPECT_STREQ(maps::scalefn_display, "constant");
    maps::set_scalefn_by_menu(3);  // "ignore" has no menu entry
    EXPECT_EQ(maps::music_maps[3].scaleFn, maps::constant);
    maps::set_scalefn_by_menu(1);
    EXPECT_EQ(maps::music_maps[3].scaleFn, maps::steps);
    EXPECT_STREQ(maps::scalefn_display, "steps");
}

// The pitch spread is held within -4 to 4, the other two spreads within -8 to 8, and the
// multiplier within 0 to 16. In the first row 9, 9, -9 and 20 become 4, 8, -8 and 16. The third
// row sits exactly on limits and the fourth inside them, and both must come back unchanged.
TEST_F(MapsModel, BoundsClampSpreadsAndMultiplier) {
    struct Case {
        float in[4];  // pspread, dspread, vspread, dmultiplier
        float expected[4];
    } cases[] = {
        {{9.0f, 9.0f, -9.0f, 20.0f}, {4.0f, 8.0f, -8.0f, 16.0f}},
        {{-4.5f, -8.5f, 8.5f, -1.0f}, {-4.0f, -8.0f, 8.0f, 0.0f}},
        {{4.0f, -8.0f, 8.0f, 16.0f}, {4.0f, -8.0f, 8.0f, 16.0f}},
        {{-0.25f, 3.0f, 0.0f, 2.0f}, {-0.25f, 3.0f, 0.0f, 2.0f}},
    };
    for (const Case& c : cases) {
        // bound_map changes its argument in place, so each case works on a local copy and the
        // global map keeps its defaults.
        maps::MusicMap map = maps::music_maps[0];
        map.pspread = c.in[0];
        map.dspread = c.in[1];
        map.vspread = c.in[2];
        map.dmultiplier = c.in[3];
        maps::bound_map(map);
        EXPECT_EQ(map.pspread, c.expected[0]);
        EXPECT_EQ(map.dspread, c.expected[1]);
        EXPECT_EQ(map.vspread, c.expected[2]);
        EXPECT_EQ(map.dmultiplier, c.expected[3]);
    }
}

}  // namespace
