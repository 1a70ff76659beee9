// Tests of the built-in scales and the functions that bend notes onto them.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "maps/map_model.h"

namespace {

// Finds a built-in scale by its keyword, comparing characters and not pointers. An unknown keyword
// marks the test as failed but still returns the first scale, because a function that returns a
// reference must give the caller something to go on with.
const maps::Scale& builtin(const char* keyword) {
    for (const maps::BuiltinScale& entry : maps::builtin_scales) {
        if (std::string(entry.keyword) == keyword) return entry.scale;
    }
    ADD_FAILURE() << "no scale " << keyword;
    return maps::builtin_scales[0].scale;
}

TEST(MapsScales, BuiltinTablesHoldCountDegreesAndThePeriod) {
    const std::vector<std::vector<int>> degrees = {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
                                                   {0, 2, 4, 5, 7, 9, 11},
                                                   {0, 4, 7, 9, 10},
                                                   {0, 2, 3, 5, 7, 8, 11},
                                                   {0, 2, 3, 4, 7, 8, 9, 10},
                                                   {0, 2, 4, 6, 8, 10},
                                                   {0, 1, 3, 4, 6, 7, 9, 10}};
    for (int i = 0; i < maps::kBuiltinScaleCount; ++i) {
        const maps::Scale& scale = maps::builtin_scales[i].scale;
        std::vector<int> expected = degrees[i];
        // The stored intervals end with the period, 12 half steps, which count leaves out: a major
        // scale has count 7 and eight intervals.
        expected.push_back(12);
        EXPECT_EQ(scale.count, static_cast<int>(degrees[i].size())) << i;
        EXPECT_EQ(scale.intervals, expected) << i;
    }
    EXPECT_STREQ(maps::builtin_scales[3].menu, "m&inor");
    EXPECT_STREQ(maps::builtin_scales[2].name, "Penta 1");
    // The last function has no menu text, so code that walks this table for its menu entries has
    // to expect a null there.
    EXPECT_EQ(maps::scale_functions[3].menu, nullptr);
}

// One call of a scale function. The scale is a keyword for builtin(), and the note may lie outside
// 0 to 127, as the result is cut to seven bits.
struct FunctionCase {
    maps::ScaleFunction fn;
    const char* scale;
    int note;
    int expected;
};

TEST(MapsScales, FunctionsBendNotesOntoTheScale) {
    // slide_to reads the note as half steps, steps reads it as a count of scale degrees. For steps
    // on major, 8 is one octave of 7 degrees plus degree 1, so 12 + 2 = 14. Negative notes round
    // down to the lower octave: -8 is octave -2 plus degree 6, so -24 + 11 = -13, and the low
    // seven bits of that are 115. In the INT_MIN row the product with 12 no longer fits an int,
    // hence the LL; the result is 37.
    const FunctionCase cases[] = {
        {maps::slide_to, "major", 61, 62},  // remainder 1 slides up to degree 2
        {maps::slide_to, "major", 71, 71},
        {maps::slide_to, "major", 60, 60},
        {maps::slide_to, "major", -1, 127},  // one period down, wrapped by the low seven bits
        {maps::slide_to, "major", -12, 116},
        {maps::slide_to, "major", -13, 115},  // remainder 11 of the octave two below
        {maps::slide_to, "penta1", 11, 12},   // past the last degree: the period of the same octave
        {maps::slide_to, "penta1", 23, 24},
        {maps::slide_to, "major", 200, 201 - 128},
        {maps::steps, "major", 7, 12},
        {maps::steps, "major", 8, 14},
        {maps::steps, "major", -1, 127},
        {maps::steps, "major", -7, 116},
        {maps::steps, "major", -8, 115},
        {maps::steps, "penta1", 5, 12},
        {maps::constant, "major", 61, 0},
        {maps::constant, "whole", -50, 0},
        {maps::ignore, "major", 61, 61},
        {maps::ignore, "major", -1, 127},
        {maps::ignore, "major", 300, 300 & 127},
        // Values near the ends of int neither overflow nor loop for long.
        {maps::slide_to, "twelvetone", INT_MIN, 0},
        {maps::steps, "twelvetone", INT_MAX, INT_MAX & 127},
        // INT_MIN = -306783379 * 7 + 5: degree 5 (9 half steps) of octave -306783379.
        {maps::steps, "major", INT_MIN, static_cast<int>((-306783379LL * 12 + 9) & 127)},
    };
    for (const FunctionCase& c : cases) {
        EXPECT_EQ(c.fn(c.note, builtin(c.scale)), c.expected)
            << maps::scalefn_name(c.fn) << " " << c.scale << " " << c.note;
    }
}

TEST(MapsScales, FunctionResultsStayInSevenBits) {
    for (const maps::BuiltinScale& entry : maps::builtin_scales) {
        for (const maps::ScaleFunctionEntry& fn : maps::scale_functions) {
            for (int note = -300; note <= 300; ++note) {
                const int result = fn.fn(note, entry.scale);
                // ASSERT ends the test at the first bad result, where EXPECT could report
                // thousands from these loops.
                ASSERT_GE(result, 0);
                ASSERT_LE(result, 127);
            }
        }
    }
}

struct ParseCase {
    const char* text;
    std::vector<int> intervals;  // degrees then period; empty when rejected
};

TEST(MapsScales, UserScaleTextsParseOrAreRejected) {
    // Degrees are written from one and stored from zero. The period is the next multiple of 12
    // above the degrees, plus the first degree: "3 5 8" gives 2, 4, 7 and 12 + 2 = 14, while "13"
    // gives 12 and 24 + 12 = 36. The token 5x still counts as 5, because its digits come first. A
    // number too big for an int rejects the whole text, even after a good degree.
    const ParseCase cases[] = {
        {"3 5 8", {2, 4, 7, 14}},
        {"1,3,5,6,8,10,12", {0, 2, 4, 5, 7, 9, 11, 12}},
        {"1 3 5 13 15", {0, 2, 4, 12, 14, 24}},
        {"1 5 8 13", {0, 4, 7, 12, 24}},
        {"1, 3,,  5", {0, 2, 4, 12}},
        {"1 0 -2 word 5x 7", {0, 4, 6, 12}},  // zero, negative and wordy tokens are skipped
        {"8 3", {7, 2, 19}},                  // kept in the given order
        {"5 5", {4, 4, 16}},
        {"12", {11, 23}},
        {"13", {12, 36}},  // the first degree is added to the period
        {"0 -2 word", {}},
        {"", {}},
        {" , ,", {}},
        {"1 3000000000", {}},  // a degree that does not fit an int
    };
    for (const ParseCase& c : cases) {
        const maps::Scale* scale = maps::parse_user_scale(c.text);
        if (c.intervals.empty()) {
            EXPECT_EQ(scale, nullptr) << '"' << c.text << '"';
            continue;
        }
        // ASSERT is needed here, since the next lines read through the pointer.
        ASSERT_NE(scale, nullptr) << '"' << c.text << '"';
        EXPECT_EQ(scale->count, static_cast<int>(c.intervals.size()) - 1) << c.text;
        EXPECT_EQ(scale->intervals, c.intervals) << c.text;
    }
    EXPECT_EQ(maps::parse_user_scale(nullptr), nullptr);
}

TEST(MapsScales, UserScaleRecordsOutliveLaterOnes) {
    // Maps keep the bare pointer, so a record must stay in place and unchanged while later texts
    // are parsed.
    const maps::Scale* first = maps::parse_user_scale("1 4 8");
    for (int i = 0; i < 100; ++i) ASSERT_NE(maps::parse_user_scale("1 2 3"), nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->intervals, (std::vector<int>{0, 3, 7, 12}));
}

// Reading the same scale again (each Load Map of one file) keeps no new record.
TEST(MapsScales, AScaleReadAgainIsTheRecordThere) {
    const maps::Scale* first = maps::parse_user_scale("1 4 6 9");
    // Records are matched by their degrees and not by the text, so commas or blanks make no
    // difference to the pointer returned.
    EXPECT_EQ(maps::parse_user_scale("1, 4, 6, 9"), first);
    EXPECT_NE(maps::parse_user_scale("1 4 6 10"), first);
}

// Each stored degree is written plus one, and the period is left out because parsing works it out
// again. The output is therefore itself a valid user scale text.
TEST(MapsScales, FormatWritesDegreesFromOneWithTrailingBlanks) {
    EXPECT_EQ(maps::format_scale(builtin("major")), "1 3 5 6 8 10 12 ");
    EXPECT_EQ(maps::format_scale(*maps::parse_user_scale("1,3,5,8,10")), "1 3 5 8 10 ");
    EXPECT_EQ(maps::format_scale(*maps::parse_user_scale(" 0 3, x 15")), "3 15 ");
}

TEST(MapsScales, ScaleFunctionNamesAreLookedUpOverAllFour) {
    EXPECT_STREQ(maps::scalefn_name(maps::slide_to), "slide to");
    EXPECT_STREQ(maps::scalefn_name(maps::steps), "steps");
    EXPECT_STREQ(maps::scalefn_name(maps::constant), "constant");
    EXPECT_STREQ(maps::scalefn_name(maps::ignore), "ignore");
    // An unknown function gives an empty text, not a null pointer, so the result can be printed as
    // it is.
    EXPECT_STREQ(maps::scalefn_name(nullptr), "");
}

}  // namespace
