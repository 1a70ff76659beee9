// The 256-colour palette that pictures made off-screen are saved with: the same colours
// the program shows on the screen, so that a palette index means the same in both.
#pragma once

#include <cstdint>

namespace draw {

constexpr int kPaletteSize = 256;

// Red, green and blue of every palette index, 0..63 as the GUI library's palettes hold them.
extern const uint8_t kPicturePalette[kPaletteSize][3];

}  // namespace draw
