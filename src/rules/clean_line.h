// Line cleaning of the rule and map file readers: comments and white space go, and the
// test that tells a number line from an axiom or rule line.
#pragma once

namespace rules {

// Ends the text at the first "#" or newline and removes spaces, tabs, carriage returns,
// vertical tabs and form feeds; changes the text in place.
void clean_line(char* text);

// True when a cleaned line starts like a number: a digit, or "+", "-" or "." before a
// digit, or one of them before "." and a digit.
bool is_number_line(const char* line);

}  // namespace rules
