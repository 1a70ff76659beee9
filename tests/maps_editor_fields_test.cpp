// Tests of the map editor's fields: what they show and what they take back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/settings.h"
#include "maps/map_editor_fields.h"
#include "maps/map_model.h"

namespace {

// Fixture over global state: the maps, the settings, the changed flag and the scale texts live
// outside the tests, so each test starts by resetting them and leaves nothing to clean up.
class MapsEditorFields : public ::testing::Test {
   protected:
    void SetUp() override {
        maps::init_maps();
        base::reset_settings();
        maps::maps_changed = 0;
        // Zeroing the bytes is enough because the fields are plain arrays and ints. A zeroed
        // connection means variable 0, not "nothing", which is -1.
        std::memset(&fields, 0, sizeof fields);
    }
    maps::EditorFields fields;
};

// Opening copies one map into the fields and also sets three global texts: scale name, scale
// function and degree list. Map 3 gets a different value in nearly every member, so a mixed-up
// role or index shows in the checks.
TEST_F(MapsEditorFields, OpeningShowsEveryValueOfTheMap) {
    maps::MusicMap& map = maps::music_maps[3];
    map.pitchVar = maps::kNothing;
    map.durationVar = 12;
    map.volumeVar = 14;
    map.pspread = 1.0f;
    map.dspread = -2.5f;
    map.vspread = 8.0f;
    // The map holds four times the multiplier that the editor shows: 10 / 4 gives the text 2.500,
    // and the slider counts hundredths, 250.
    map.dmultiplier = 10.0f;
    map.transpose = -7;
    map.transposeStack = 1;
    map.factorStacks = 0;
    map.scaleFn = maps::ignore;
    // The record and its name are stored separately. The displayed name comes from scaleName,
    // while the degree list is built from the record, so a test has to set both.
    map.scale = &maps::builtin_scales[2].scale;
    std::strcpy(map.scaleName, "Penta 1");

    maps::fill_editor_fields(3, fields, maps::FieldFill::kOpen);

    EXPECT_STREQ(fields.title, "Map #3");
    EXPECT_EQ(fields.connection[maps::kPitch], -1);  // "nothing" shows no cord
    EXPECT_EQ(fields.connection[maps::kDuration], 12);
    EXPECT_EQ(fields.connection[maps::kVolume], 14);
    // Positions are cut to whole steps, not rounded: 43.75 becomes 43. Pitch covers -4 to 4 on its
    // 70 steps, while duration and volume cover -8 to 8.
    EXPECT_EQ(fields.spread_position[maps::kPitch], 43);     // (4 + 1) / 8 * 70 = 43.75
    EXPECT_EQ(fields.spread_position[maps::kDuration], 24);  // 5.5 / 16 * 70 = 24.06
    EXPECT_STREQ(fields.spread_text[maps::kPitch], "1.000");
    EXPECT_STREQ(fields.spread_text[maps::kDuration], "-2.500");
    EXPECT_EQ(fields.spread_position[maps::kVolume], 70);
    EXPECT_STREQ(fields.spread_text[maps::kVolume], "8.000");
    EXPECT_EQ(fields.multiplier_position, 250);
    EXPECT_STREQ(fields.multiplier_text, "2.500");
    EXPECT_STREQ(fields.transpose_text, "-7");
    EXPECT_EQ(fields.transpose_stack, 1);
    EXPECT_EQ(fields.factor_stacks, 0);
    EXPECT_STREQ(maps::scale_display, "Penta 1");
    EXPECT_STREQ(maps::scalefn_display, "ignore");
    // Degrees count from 1 and each is followed by a blank, the last one too.
    EXPECT_STREQ(maps::user_scale_text, "1 5 8 10 11 ");
}

// Opening is not read-only: values out of range are bounded in the map first, and the fields are
// then filled from the bounded values. Otherwise the slider positions would run past their ends.
TEST_F(MapsEditorFields, OpeningBoundsTheMapItself) {
    maps::MusicMap& map = maps::music_maps[0];
    map.pspread = 9.0f;
    map.dspread = -20.0f;
    map.dmultiplier = 40.0f;
    maps::fill_editor_fields(0, fields, maps::FieldFill::kOpen);
    EXPECT_EQ(map.pspread, 4.0f);
    EXPECT_EQ(map.dspread, -8.0f);
    EXPECT_EQ(map.dmultiplier, 16.0f);
    EXPECT_EQ(fields.spread_position[maps::kPitch], 70);
    EXPECT_EQ(fields.spread_position[maps::kDuration], 0);
    // The stored multiplier 40 is cut to 16, which is 4.000 in the editor and the slider's last
    // position, 400.
    EXPECT_EQ(fields.multiplier_position, 400);
    EXPECT_STREQ(fields.multiplier_text, "4.000");
    EXPECT_STREQ(fields.spread_text[maps::kDuration], "-8.000");
}

// The fill mode decides two things: kLoad shows spreads with two decimals and leaves the degree
// list alone, while kCopy uses three decimals and rewrites the list from the map's scale. The
// multiplier keeps three decimals even under kLoad.
TEST_F(MapsEditorFields, CopyAndLoadRefreshesDifferInScaleTextAndDecimals) {
    maps::MusicMap& map = maps::music_maps[1];
    map.pspread = 0.126f;
    map.scale = &maps::builtin_scales[5].scale;  // whole
    // A list that does not match the map's scale, so that a rewrite can be told from leaving it
    // alone.
    std::strcpy(maps::user_scale_text, "1 2 3 ");

    maps::fill_editor_fields(1, fields, maps::FieldFill::kLoad);
    EXPECT_STREQ(fields.spread_text[maps::kPitch], "0.13");
    EXPECT_STREQ(fields.multiplier_text, "1.000");
    EXPECT_STREQ(maps::user_scale_text, "1 2 3 ");  // the reader sets it for user scales

    maps::fill_editor_fields(1, fields, maps::FieldFill::kCopy);
    EXPECT_STREQ(fields.spread_text[maps::kPitch], "0.126");
    EXPECT_STREQ(maps::user_scale_text, "1 3 5 7 9 11 ");
}

// One row of typed texts followed by the values the map must then hold. The dmultiplier column is
// four times the typed number, after bounding.
struct StoredNumbers {
    const char* multiplier;
    const char* pitch;
    const char* duration;
    const char* volume;
    const char* transpose;
    float dmultiplier, pspread, dspread, vspread;
    int transpose_value;
};

// Storing parses each text and bounds the result, so no typed text can put a value outside the
// ranges that opening uses.
TEST_F(MapsEditorFields, StoringReadsTheFieldsWithinTheirBounds) {
    // The multiplier is bounded to 0 to 4 before scaling: "5" stores 16 and "-1" stores 0. Only a
    // leading decimal number counts, so "0x10" gives 0, "3abc" gives 3 and the transpose "2.9"
    // gives 2. The word "inf" is no number and gives 0, but "1e999" is one that is too large and
    // ends at the bound 8. A transpose too large for an int ends at the largest int.
    const StoredNumbers cases[] = {
        {"2.5", "1.5", "-3", "0.25", "12", 10.0f, 1.5f, -3.0f, 0.25f, 12},
        {"5", "9", "-9", "8.5", "-3", 16.0f, 4.0f, -8.0f, 8.0f, -3},
        {"-1", "-4.5", "8", "-8", "+7", 0.0f, -4.0f, 8.0f, -8.0f, 7},
        // Text that is not a number stores 0.
        {"abc", "nan", "inf", "", "x", 0.0f, 0.0f, 0.0f, 0.0f, 0},
        {"0x10", " 2", "1e999", "-1e999", "99999999999", 0.0f, 2.0f, 8.0f, -8.0f, 2147483647},
        {"0.75", ".5", "3abc", "-0", "2.9", 3.0f, 0.5f, 3.0f, 0.0f, 2},
    };
    // The fields are shared by the rows, so each row overwrites all five texts and nothing carries
    // over from the one before.
    for (const StoredNumbers& c : cases) {
        std::strcpy(fields.multiplier_text, c.multiplier);
        std::strcpy(fields.spread_text[maps::kPitch], c.pitch);
        std::strcpy(fields.spread_text[maps::kDuration], c.duration);
        std::strcpy(fields.spread_text[maps::kVolume], c.volume);
        std::strcpy(fields.transpose_text, c.transpose);
        maps::store_editor_fields(fields, 2);
        const maps::MusicMap& map = maps::music_maps[2];
        EXPECT_EQ(map.dmultiplier, c.dmultiplier) << c.multiplier;
        EXPECT_EQ(map.pspread, c.pspread) << c.pitch;
        EXPECT_EQ(map.dspread, c.dspread) << c.duration;
        EXPECT_EQ(map.vspread, c.vspread) << c.volume;
        EXPECT_EQ(map.transpose, c.transpose_value) << c.transpose;
    }
}

// Storing turns each connection into a variable number and also rewrites the role's assignment
// line, so that the number and its text agree.
TEST_F(MapsEditorFields, StoringConnectsTheRolesAndWritesTheirLines) {
    // Opening first gives the fields valid values, so the edits below are the only differences
    // from map 4.
    maps::fill_editor_fields(4, fields, maps::FieldFill::kOpen);
    fields.connection[maps::kPitch] = 5;
    fields.connection[maps::kDuration] = 13;
    fields.connection[maps::kVolume] = -1;  // the cord was dropped on empty panel space
    fields.transpose_stack = 1;
    fields.factor_stacks = 1;
    maps::store_editor_fields(fields, 4);
    const maps::MusicMap& map = maps::music_maps[4];
    EXPECT_EQ(map.pitchVar, 5);
    EXPECT_EQ(map.durationVar, 13);
    // The field's -1 is translated to kNothing on the way back, the reverse of what opening does.
    EXPECT_EQ(map.volumeVar, maps::kNothing);
    EXPECT_STREQ(maps::assignment_lines[4][maps::kPitch], "pitch=forward z");
    EXPECT_STREQ(maps::assignment_lines[4][maps::kDuration], "duration=draw length");
    EXPECT_STREQ(maps::assignment_lines[4][maps::kVolume], "volume=nothing");
    EXPECT_EQ(map.transposeStack, 1);
    EXPECT_EQ(map.factorStacks, 1);
    // Only map 4 was touched.
    EXPECT_STREQ(maps::assignment_lines[0][maps::kVolume], "");
    // Map 0 still has the volume variable that init_maps gave it, and its assignment line is still
    // empty.
    EXPECT_EQ(maps::music_maps[0].volumeVar, 3);
}

// Opening and then storing without an edit must give back the same map, although the numbers pass
// through text on the way.
TEST_F(MapsEditorFields, OpeningAndStoringKeepsTheMap) {
    maps::MusicMap& map = maps::music_maps[6];
    map.pitchVar = 9;
    // These numbers survive three decimals: -1.25 shows as -1.250 and reads back exactly. The
    // multiplier 2 goes out as 0.500 and comes back times four.
    map.pspread = -1.25f;
    map.dspread = 7.5f;
    map.vspread = -0.5f;
    map.dmultiplier = 2.0f;
    map.transpose = 24;
    map.factorStacks = 1;
    // A real copy is needed here, since map is a reference to the record that storing writes into.
    const maps::MusicMap before = map;
    maps::fill_editor_fields(6, fields, maps::FieldFill::kOpen);
    maps::store_editor_fields(fields, 6);
    EXPECT_EQ(map.pitchVar, before.pitchVar);
    EXPECT_EQ(map.durationVar, before.durationVar);
    EXPECT_EQ(map.volumeVar, before.volumeVar);
    EXPECT_EQ(map.pspread, before.pspread);
    EXPECT_EQ(map.dspread, before.dspread);
    EXPECT_EQ(map.vspread, before.vspread);
    EXPECT_EQ(map.dmultiplier, before.dmultiplier);
    EXPECT_EQ(map.transpose, before.transpose);
    EXPECT_EQ(map.transposeStack, 0);
    EXPECT_EQ(map.factorStacks, 1);
    // The test set only the variable number, so this text can come only from storing.
    EXPECT_STREQ(maps::assignment_lines[6][maps::kPitch], "pitch=left x");
}

// Done and every go-to store the fields: a typed value that differs from the map's must
// set the maps-changed flag (Quit warns about it), the unchanged fields must not.
TEST_F(MapsEditorFields, StoringAChangedValueMarksTheMapsChanged) {
    // The edit members are plain function pointers, which works because the lambdas capture
    // nothing.
    struct Case {
        const char* what;
        void (*edit)(maps::EditorFields&);
        bool changed;
    };
    // Values are compared after parsing and bounding, not as text: retyping 0 changes nothing,
    // while "99" is stored as 4, which differs from the initial spread of 1. The two unchanged
    // cases stand first, before any other case has raised the flag.
    const Case cases[] = {
        {"nothing typed", [](maps::EditorFields&) {}, false},
        {"the same transpose retyped",
         [](maps::EditorFields& f) { std::snprintf(f.transpose_text, 40, "%s", "0"); }, false},
        {"transpose", [](maps::EditorFields& f) { std::snprintf(f.transpose_text, 40, "7"); },
         true},
        {"pitch spread",
         [](maps::EditorFields& f) { std::snprintf(f.spread_text[maps::kPitch], 40, "2.5"); },
         true},
        {"volume spread",
         [](maps::EditorFields& f) { std::snprintf(f.spread_text[maps::kVolume], 40, "-3"); },
         true},
        {"duration multiplier",
         [](maps::EditorFields& f) { std::snprintf(f.multiplier_text, 40, "0.5"); }, true},
        {"a spread beyond its bound stores the bound",
         [](maps::EditorFields& f) { std::snprintf(f.spread_text[maps::kPitch], 40, "99"); }, true},
        {"factor stacks ticked", [](maps::EditorFields& f) { f.factor_stacks = 1; }, true},
        {"a role disconnected", [](maps::EditorFields& f) { f.connection[maps::kPitch] = -1; },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        maps::init_maps();
        base::reset_settings();
        // Refilling the fields removes the edit of the case before, which would otherwise count as
        // a change again.
        maps::fill_editor_fields(2, fields, maps::FieldFill::kOpen);
        c.edit(fields);
        EXPECT_EQ(maps::store_editor_fields(fields, 2), c.changed);
        EXPECT_EQ(maps::maps_changed, c.changed ? 1 : 0);
    }
    // A flag set before stays set when a later store changes nothing.
    maps::fill_editor_fields(2, fields, maps::FieldFill::kOpen);
    // The last case left the pitch role disconnected, and opening again shows just that, so this
    // store finds no difference. The result tells about this one store, while the flag gathers
    // changes over several.
    EXPECT_FALSE(maps::store_editor_fields(fields, 2));
    EXPECT_EQ(maps::maps_changed, 1);
}

// Moving a slider turns its position into the text of the matching field, the reverse of what
// opening does, and raises the flag at once, before anything is stored.
TEST_F(MapsEditorFields, SlidersWriteTheirFieldsAndMarkTheMapsChanged) {
    struct Move {
        maps::EditorSlider slider;
        int position;
        const char* text;
    };
    // Pitch is position / 70 * 8 - 4, so 36 gives 0.114. Volume is position / 70 * 16 - 8, so 50
    // gives 3.429. The multiplier is position / 100.
    const Move moves[] = {
        {maps::kPitchSpreadSlider, 35, "0.000"},    {maps::kPitchSpreadSlider, 70, "4.000"},
        {maps::kPitchSpreadSlider, 0, "-4.000"},    {maps::kPitchSpreadSlider, 36, "0.114"},
        {maps::kDurationSpreadSlider, 0, "-8.000"}, {maps::kDurationSpreadSlider, 70, "8.000"},
        {maps::kVolumeSpreadSlider, 35, "0.000"},   {maps::kVolumeSpreadSlider, 50, "3.429"},
        {maps::kMultiplierSlider, 0, "0.000"},      {maps::kMultiplierSlider, 250, "2.500"},
        {maps::kMultiplierSlider, 400, "4.000"},
    };
    for (const Move& move : moves) {
        maps::maps_changed = 0;
        maps::move_slider(fields, move.slider, move.position);
        // The three spread sliders are numbered in a row in the order of the roles, so subtracting
        // the first one gives the index into spread_text. Reordering the slider enum would break
        // this.
        const char* text = move.slider == maps::kMultiplierSlider
                               ? fields.multiplier_text
                               : fields.spread_text[move.slider - maps::kPitchSpreadSlider];
        EXPECT_STREQ(text, move.text) << move.slider << " at " << move.position;
        EXPECT_EQ(maps::maps_changed, 1);
    }
    // What a slider writes is what Done stores.
    maps::move_slider(fields, maps::kMultiplierSlider, 250);
    maps::move_slider(fields, maps::kPitchSpreadSlider, 70);
    maps::store_editor_fields(fields, 0);
    EXPECT_EQ(maps::music_maps[0].dmultiplier, 10.0f);
    EXPECT_EQ(maps::music_maps[0].pspread, 4.0f);
}

TEST_F(MapsEditorFields, LimitLinesShowEachVariablesRange) {
    float minimum[maps::kVariableCount] = {};
    float maximum[maps::kVariableCount] = {};
    char lines[maps::kLimitLines][maps::kLimitLineSize];
    maps::format_limit_lines(minimum, maximum, lines);
    // Each line here is 29 characters long. Numbers have two decimals and end at columns 20 and
    // 29, and the heading ends with a blank to reach the same length.
    EXPECT_STREQ(lines[0], "variable        min      max ");
    EXPECT_STREQ(lines[1], "x               0.00     0.00");
    EXPECT_STREQ(lines[15], "thickness       0.00     0.00");

    minimum[0] = -12.5f;
    maximum[0] = 1234.5f;
    minimum[13] = 10.0f;
    maximum[13] = 20.004f;
    maximum[4] = -0.5f;
    minimum[4] = -1.0f;
    maximum[14] = 3e38f;  // the largest floats fit the line
    minimum[6] = -0.0f;   // values that round to zero show no sign
    maximum[6] = -0.004f;
    minimum[12] = -0.006f;
    // Rounding decides the sign: -0.004 rounds to zero and loses its minus, while -0.006 becomes
    // -0.01 and keeps it.
    maps::format_limit_lines(minimum, maximum, lines);
    EXPECT_STREQ(lines[1], "x             -12.50  1234.50");
    EXPECT_STREQ(lines[5], "forward y      -1.00    -0.50");
    EXPECT_STREQ(lines[14], "draw length    10.00    20.00");
    EXPECT_STREQ(lines[7], "up x            0.00     0.00");
    EXPECT_STREQ(lines[13], "state length   -0.01     0.00");
    // Only the start is compared, since 3e38f is not exactly a 3 followed by zeros. A number too
    // wide for its column pushes the line longer but keeps the two blanks before it.
    EXPECT_EQ(std::string(lines[15]).rfind("thickness       0.00  3000000", 0), 0u) << lines[15];
}

TEST_F(MapsEditorFields, InsideEdgesLeavesTheEdgesOut) {
    // A 100 x 10 button at (200, 20).
    EXPECT_TRUE(maps::inside_edges(201, 21, 200, 20, 100, 10));
    // All four comparisons are strict: with left edge 200 and width 100, x may run from 201 to
    // 299, and with top 20 and height 10, y from 21 to 29.
    EXPECT_TRUE(maps::inside_edges(299, 29, 200, 20, 100, 10));
    EXPECT_FALSE(maps::inside_edges(200, 25, 200, 20, 100, 10));
    EXPECT_FALSE(maps::inside_edges(250, 20, 200, 20, 100, 10));
    EXPECT_FALSE(maps::inside_edges(300, 25, 200, 20, 100, 10));
    EXPECT_FALSE(maps::inside_edges(250, 30, 200, 20, 100, 10));
}

}  // namespace
