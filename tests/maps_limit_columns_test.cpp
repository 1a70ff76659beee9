// Tests of the limits view's columns.
#include <gtest/gtest.h>

#include "maps/limit_line_columns.h"
#include "maps/map_editor_fields.h"
#include "maps/map_model.h"

namespace {

struct SplitCase {
    int line;  // of the view
    const char* name;
    const char* minimum;
    const char* maximum;
};

TEST(LimitColumns, EveryLineOfTheViewSplitsIntoNameMinimumMaximum) {
    float minimum[maps::kVariableCount] = {};
    float maximum[maps::kVariableCount] = {};
    minimum[0] = -12.5f;
    maximum[0] = 1234.5f;
    maximum[3] = 123456789.0f;  // wider than its seven places: the columns still split
    minimum[12] = -0.25f;
    char lines[maps::kLimitLines][maps::kLimitLineSize];
    maps::format_limit_lines(minimum, maximum, lines);
    const SplitCase cases[] = {
        {0, "variable", "min", "max"},
        {1, "x", "-12.50", "1234.50"},
        {4, "forward x", "0.00", "123456792.00"},
        {8, "up y", "0.00", "0.00"},
        {13, "state length", "-0.25", "0.00"},
        {15, "thickness", "0.00", "0.00"},
    };
    for (const SplitCase& c : cases) {
        const maps::LimitColumns columns = maps::split_limit_line(lines[c.line]);
        EXPECT_EQ(columns.name, c.name) << lines[c.line];
        EXPECT_EQ(columns.minimum, c.minimum) << lines[c.line];
        EXPECT_EQ(columns.maximum, c.maximum) << lines[c.line];
    }
}

TEST(LimitColumns, ShortLinesLeaveColumnsEmpty) {
    // Columns fill from the right, so a lone word is the maximum and not the name, and the blanks
    // around it are dropped.
    const maps::LimitColumns one = maps::split_limit_line("  alone  ");
    EXPECT_EQ(one.name, "");
    EXPECT_EQ(one.minimum, "");
    EXPECT_EQ(one.maximum, "alone");
    const maps::LimitColumns none = maps::split_limit_line("");
    // The joined text is empty only when all three columns are.
    EXPECT_EQ(none.name + none.minimum + none.maximum, "");
}

}  // namespace
