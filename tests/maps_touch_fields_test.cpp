// The human touch dialog's fields: what they store, and the texts they refuse.
#include <gtest/gtest.h>

#include <cstdio>

#include "maps/map_model.h"
#include "maps/touch_fields.h"

namespace {

// Each table row starts from a known touch of 5 and 6, writes two texts into fresh fields and
// stores them, so a refused row shows as a touch and a change count left alone. One bad text holds
// back both values: "1001" with "1" leaves 5 and 6. The last part goes the other way, from touch
// to texts.
TEST(TouchFields, StoreWholeNumbersInRangeOnly) {
    struct Case {
        const char* time;
        const char* velocity;
        bool stored;
        int time_ms, steps;  // the touch afterwards (from 5 and 6)
    } cases[] = {
        {"25", "12", true, 25, 12}, {" 7 ", "", true, 7, 0},  {"1000", "127", true, 1000, 127},
        {"1001", "1", false, 5, 6}, {"-1", "1", false, 5, 6}, {"3", "128", false, 5, 6},
        {"abc", "1", false, 5, 6},  {"4x", "1", false, 5, 6},
    };
    for (const Case& c : cases) {
        maps::init_maps();
        maps::human_touch.time_ms = 5;
        maps::human_touch.velocity = 6;
        // Cleared last, so the 1 or 0 checked below can come only from the store.
        maps::maps_changed = 0;
        maps::TouchFields fields{};
        std::snprintf(fields.time_text, sizeof fields.time_text, "%s", c.time);
        std::snprintf(fields.velocity_text, sizeof fields.velocity_text, "%s", c.velocity);
        EXPECT_EQ(maps::store_touch_fields(fields), c.stored) << c.time << " " << c.velocity;
        EXPECT_EQ(maps::human_touch.time_ms, c.time_ms) << c.time;
        EXPECT_EQ(maps::human_touch.velocity, c.steps) << c.velocity;
        EXPECT_EQ(maps::maps_changed, c.stored ? 1 : 0) << c.time;
    }
    maps::init_maps();
    maps::human_touch.time_ms = 40;
    maps::TouchFields shown{};
    maps::fill_touch_fields(shown);
    EXPECT_STREQ(shown.time_text, "40");
    // No line here sets the velocity, so this is init_maps' value.
    EXPECT_STREQ(shown.velocity_text, "0");
    maps::init_maps();
}

}  // namespace
