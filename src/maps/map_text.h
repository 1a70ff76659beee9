// Small text helpers shared by the map file reader and writer, and the text of their
// last failure.
#pragma once

#include <string>

namespace maps {

// text with every white-space character removed.
std::string without_white_space(const char* text);

// The part of a path after its last directory separator ("/", "\" or a drive ":").
const char* file_name_part(const char* path);

}  // namespace maps
