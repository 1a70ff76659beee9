// Small text helpers shared by the map file reader and writer, and the text of their
// last failure.
#pragma once

#include <string>

namespace maps {

// text with every white-space character removed.
std::string without_white_space(const char* text);

// The part of a path after its last directory separator ("/", "\" or a drive ":").
const char* file_name_part(const char* path);

// Why the last read or write of a map file failed (map_file_error() shows it).
extern std::string map_file_failure;

}  // namespace maps
