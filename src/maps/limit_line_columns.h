// The three columns of a line of the interpret-limits view (variable, minimum, maximum),
// which the view draws at their own positions: blanks cannot line up numbers in a
// proportional font.
#pragma once

#include <string>

namespace maps {

struct LimitColumns {
    std::string name;     // "forward x", "variable" in the heading
    std::string minimum;  // "-12.50", "min" in the heading
    std::string maximum;  // "3.00", "max" in the heading
};

// Splits a line as format_limit_lines writes it: the last two words are the minimum and
// the maximum, whatever their width, and the words before them (blanks between them kept)
// the name. Missing columns are empty.
LimitColumns split_limit_line(const char* line);

}  // namespace maps
