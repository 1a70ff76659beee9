"""Writes picture_palette.cpp, the palette table of off-screen pictures, from the data
file's palette picture. Run it whenever data/src/i22_palette.pcx changes:
    python3 src/draw/make_picture_palette.py"""

import os

HERE = os.path.dirname(os.path.abspath(__file__))
PICTURE = os.path.join(HERE, "..", "..", "data", "src", "i22_palette.pcx")

with open(PICTURE, "rb") as f:
    data = f.read()
tail = data[-769:]
assert tail[0] == 12, "no 256-colour palette at the end of %s" % PICTURE
# The picture holds 8-bit components; the library reads them back divided by 4.
entries = ["{%d, %d, %d}" % tuple(c // 4 for c in tail[1 + 3 * i:4 + 3 * i]) for i in range(256)]
rows = "\n".join("    " + ", ".join(entries[i:i + 6]) + "," for i in range(0, 256, 6))

with open(os.path.join(HERE, "picture_palette.cpp"), "w") as f:
    f.write("""// The program's palette as a table, for pictures drawn without the data file: the data
// file's palette (data/src/i22_palette.pcx), written by make_picture_palette.py.
#include "draw/picture_palette.h"

namespace draw {

// clang-format off
const uint8_t kPicturePalette[kPaletteSize][3] = {
%s
};
// clang-format on

}  // namespace draw
""" % rows)
