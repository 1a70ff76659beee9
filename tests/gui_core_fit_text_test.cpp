// Tests of fitting a text into a width by keeping its ends.
#include <gtest/gtest.h>

#include <string>

#include "gui/core/fit_text.h"

namespace {

// One pixel per character, three for "W": widths of a proportional font in miniature.
int narrow_width(const char* text) {
    int width = 0;
    for (const char* c = text; *c != '\0'; ++c) width += *c == 'W' ? 3 : 1;
    return width;
}

struct FitCase {
    const char* text;
    int max_width;
    const char* expected;
};

TEST(FitText, KeepsTheWholeTextWhereThereIsRoomElseItsEnds) {
    const FitCase cases[] = {
        {"plant.ls", 8, "plant.ls"},  // exactly as wide as the room
        {"plant.ls", 100, "plant.ls"},
        {"", 0, ""},
        {"a_really_long_rule_file_name.ls", 18, "a_really...name.ls"},   // 15 kept: 8 + 7
        {"a_really_long_rule_file_name.ls", 19, "a_really..._name.ls"},  // 16 kept: 8 + 8
        {"abcdef", 5, "a...f"},
        {"abcdef", 4, "a..."},      // one character: the first
        {"abcdef", 3, "..."},       // no character fits beside the dots
        {"abcdef", 2, ""},          // not even the dots fit
        {"WWWWabcd", 7, "W...d"},   // a wide letter leaves room for fewer
        {"abcdWWWW", 9, "ab...W"},  // the count, not the sides, is balanced
    };
    for (const FitCase& c : cases) {
        const std::string fitted = gui::fit_text_middle(c.text, c.max_width, narrow_width);
        EXPECT_EQ(fitted, c.expected) << c.text << " in " << c.max_width;
        EXPECT_LE(narrow_width(fitted.c_str()), c.max_width) << c.text;
    }
}

}  // namespace
