// Tests of the graphics mode dialog's driver order and resolution list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/core/gfx_mode_list.h"

namespace {

// Reduces the entries to their names, so a whole order can be compared, and printed on failure, as
// one list.
std::vector<std::string> names(const std::vector<gui::DriverEntry>& entries) {
    std::vector<std::string> out;
    for (const gui::DriverEntry& entry : entries) out.push_back(entry.name);
    return out;
}

}  // namespace

TEST(GfxModeList, AutodetectThenPreferredThenByName) {
    // Table order as a driver table might have it; ids 1..3 are the preferred ones.
    std::vector<gui::DriverEntry> entries = {
        {10, "zeta"},
        {3, "Third"},
        {11, "Alpha"},
        {1, "First"},
        {12, "beta"},
        {2, "Second"},
        {gui::kAutodetectDriver, "Autodetect"},
    };
    // The id 99 belongs to no entry and must be passed over without leaving a gap. The preferred
    // drivers follow the order of this list, not that of the table.
    gui::sort_driver_entries(entries, {1, 2, 3, 99});
    EXPECT_EQ(names(entries), (std::vector<std::string>{"Autodetect", "First", "Second", "Third",
                                                        "Alpha", "beta", "zeta"}));
}

// "fbcon" comes before "X11 window", so letter case is ignored; in byte order the capital X would
// come first.
TEST(GfxModeList, WithoutPreferredDriversAllGoByName) {
    std::vector<gui::DriverEntry> entries = {
        {20, "X11 window"}, {gui::kAutodetectDriver, "Autodetect"}, {21, "fbcon"}};
    gui::sort_driver_entries(entries, {});
    EXPECT_EQ(names(entries), (std::vector<std::string>{"Autodetect", "fbcon", "X11 window"}));
}

TEST(GfxModeList, ResolutionsStartAt640x480) {
    // Sized by kResolutionCount, so a longer list in the program leaves rows of 0 here and fails
    // the test, while a shorter one does not compile.
    const int expected[gui::kResolutionCount][2] = {
        {640, 480}, {800, 600}, {1024, 768}, {1280, 1024}, {1600, 1200}};
    for (int i = 0; i < gui::kResolutionCount; ++i) {
        EXPECT_EQ(gui::kResolutions[i].width, expected[i][0]);
        EXPECT_EQ(gui::kResolutions[i].height, expected[i][1]);
        // The label must be built from the same numbers, for example "640x480".
        EXPECT_EQ(std::string(gui::kResolutions[i].label),
                  std::to_string(expected[i][0]) + "x" + std::to_string(expected[i][1]));
    }
}
