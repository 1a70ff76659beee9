// Names for pictures written to the current directory without asking: the first name of
// a numbered series that no file has yet.
#pragma once

#include <cstddef>

namespace draw {

constexpr const char* kDrawingNameFormat = "draw%03d.%s";  // draw000 .. draw999
constexpr int kDrawingNames = 1000;
constexpr const char* kScreenDumpNameFormat = "scrdmp%02d.%s";  // scrdmp00 .. scrdmp99
constexpr int kScreenDumpNames = 100;

// Writes into name the first of format(n, file_type) for n = 0 .. count - 1 for which no
// file exists. Returns 0, or -1 when every name of the series is taken.
int free_picture_name(const char* format, int count, const char* file_type, char* name,
                      size_t size);

}  // namespace draw
