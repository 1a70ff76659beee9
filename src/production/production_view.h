// What the production viewer shows and what the size dialog sets, kept apart from the
// dialogs so that they can be checked without a screen.
#pragma once

#include <string>

namespace production {

constexpr int kMegabyte = 1048576;  // bytes

// The viewer's text: the production with one newline after its last character, as a
// production file holds it, or "(empty)" when there is no production.
std::string viewer_text();

// The viewer's length line: "Length: %ld" with the production's characters.
std::string length_line();

// The size dialog's field: the maximum production size in whole megabytes ("%ld").
std::string megabyte_text(int size);

// The size the size dialog's OK sets from its field: the text read like atoi, in
// megabytes, when that is above 0; otherwise size stays as it is.
int size_from_megabytes(const char* text, int size);

}  // namespace production
