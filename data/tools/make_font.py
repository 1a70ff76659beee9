#!/usr/bin/env python3
"""Renders the GUI font into an Allegro glyph-grid picture (data/src/i45_font.bmp).

Run once by hand when the font should change; the build only reads the committed picture,
so it never depends on the fonts installed on the machine. Needs ImageMagick's convert and
DejaVu Sans (Debian package fonts-dejavu-core).
Usage: make_font.py [output.bmp [font-name point-size [band]]]; make_art.sh also renders
the narrower font of the icon labels and the start-up picture's font with it.

The GUI font must fit the 10-pixel buttons of the dialogs: Allegro centres a label in a
button whose frame leaves 7 rows inside, so every glyph, descenders included, is kept in
a band of BAND rows from the capital height down to one row below the baseline, with one
blank row under it (8 pixels high). Ink above the band (the tops of b, d, f, h, k, l and
brackets) and below it (the second row of descenders) is folded into the band's edge
rows. Without a band (band 0) the font keeps every inked row.

The grid follows Allegro's bitmap-font import: the picture is filled with colour 255, every
glyph is a rectangle of colour 0 (background) and colour 1 (ink) whose top-left corner is
marked by the 255 border, glyphs run left to right starting at character 32.
"""
import os
import subprocess
import sys

FONT = "DejaVu-Sans"
POINT_SIZE = 8           # pixels per em at ImageMagick's default 72 dpi: cap height 6 px
BAND = 7                 # rows from the capital height to one row below the baseline
if len(sys.argv) >= 4:
    FONT, POINT_SIZE = sys.argv[2], int(sys.argv[3])
    BAND = int(sys.argv[4]) if len(sys.argv) >= 5 else 0
FIRST, LAST = 32, 126
PER_ROW = 16
BORDER, BACKGROUND, INK = 255, 0, 1


def render(text):
    """Returns the rendered label as rows of 0/1 ink values; the baseline is the same for
    every text, so glyphs rendered one by one line up."""
    escaped = text.replace("\\", "\\\\").replace("%", "%%")
    if escaped.startswith("@"):
        escaped = "\\" + escaped
    pbm = subprocess.run(
        ["convert", "-font", FONT, "-pointsize", str(POINT_SIZE), "+antialias",
         "label:" + escaped, "-compress", "none", "pbm:-"],
        check=True, capture_output=True).stdout.decode().split()
    assert pbm[0] == "P1"
    width, height = int(pbm[1]), int(pbm[2])
    bits = [int(b) for b in "".join(pbm[3:])]
    return [bits[y * width:(y + 1) * width] for y in range(height)]


def glyphs():
    """Renders characters FIRST..LAST, each cut to its advance width.

    A label is one pixel wider than the advance of its text, so the advance of c is how
    much wider "n" + c renders than "n" alone."""
    out = {}
    n_width = len(render("n")[0])
    for code in range(FIRST, LAST + 1):
        if code == 32:
            # A lone or trailing blank renders nothing: measure it between two letters.
            width = len(render("x x")[0]) - len(render("xx")[0])
            height = len(render("x"))
            out[code] = [[0] * width for _ in range(height)]
            continue
        rows = render(chr(code))
        width = len(render("n" + chr(code))[0]) - n_width
        inked = [x for row in rows for x, bit in enumerate(row) if bit]
        # Ink past the advance would be lost: such a glyph keeps the columns it needs.
        width = max(width, max(inked) + 1 if inked else 1)
        out[code] = [(row + [0] * width)[:width] for row in rows]
    return out


def crop_rows(table):
    """Keeps only the rows that some glyph inks, the same rows for every glyph."""
    height = len(table[ord("x")])
    inked = [y for y in range(height) if any(any(g[y]) for g in table.values())]
    top, bottom = min(inked), max(inked)
    return {c: g[top:bottom + 1] for c, g in table.items()}


def fold_into_band(table):
    """Keeps BAND rows from the top of "H" and one blank row below them; the ink of the
    rows outside is OR'ed into the band's first or last row."""
    capital = [y for y, row in enumerate(table[ord("H")]) if any(row)]
    top, bottom = capital[0], capital[0] + BAND - 1
    out = {}
    for code, rows in table.items():
        band = [list(rows[y]) if y < len(rows) else [0] * len(rows[0]) for y in range(top, bottom + 1)]
        for y, row in enumerate(rows):
            edge = 0 if y < top else BAND - 1 if y > bottom else None
            if edge is not None:
                band[edge] = [a | b for a, b in zip(band[edge], row)]
        out[code] = band + [[0] * len(rows[0])]
    return out


# At 8 pixels the renderer fills the diagonals of these letters into blobs ("x" and "z"
# read alike): they are drawn by hand in the band, "#" for ink, one blank column first
# like the rendered letters.
HAND_DRAWN = {
    "v": ["......", "......", ".#...#", ".#...#", "..#.#.", "...#..", "......"],
    "w": ["......", "......", ".#...#", ".#.#.#", ".#.#.#", "..#.#.", "......"],
    "x": [".....", ".....", ".#..#", "..##.", "..##.", ".#..#", "....."],
    "z": [".....", ".....", ".####", "...#.", "..#..", ".####", "....."],
}


def hand_drawn(table):
    for char, rows in HAND_DRAWN.items():
        assert len(rows) == BAND
        table[ord(char)] = [[1 if c == "#" else 0 for c in row] for row in rows] + [[0] * len(rows[0])]
    return table


def layout(table):
    """Places the glyphs in a grid of PER_ROW per row with one-pixel 255 borders."""
    codes = sorted(table)
    rows = [codes[i:i + PER_ROW] for i in range(0, len(codes), PER_ROW)]
    cell_h = len(table[codes[0]])
    width = max(1 + sum(len(table[c][0]) + 1 for c in row) for row in rows)
    height = 1 + len(rows) * (cell_h + 1)
    pixels = [[BORDER] * width for _ in range(height)]
    for r, row in enumerate(rows):
        y0 = 1 + r * (cell_h + 1)
        x0 = 1
        for c in row:
            for y, line in enumerate(table[c]):
                for x, bit in enumerate(line):
                    pixels[y0 + y][x0 + x] = INK if bit else BACKGROUND
            x0 += len(table[c][0]) + 1
    return pixels


def write_bmp(path, pixels):
    """Writes an uncompressed 8-bit BMP; the palette only makes the picture viewable."""
    height, width = len(pixels), len(pixels[0])
    stride = (width + 3) & ~3
    palette = bytearray(256 * 4)
    palette[INK * 4:INK * 4 + 3] = b"\x00\x00\x00"
    palette[BACKGROUND * 4:BACKGROUND * 4 + 3] = b"\xff\xff\xff"
    palette[BORDER * 4:BORDER * 4 + 3] = b"\xff\x00\xff"
    body = bytearray()
    for line in reversed(pixels):
        body += bytes(line) + bytes(stride - width)
    offset = 14 + 40 + len(palette)
    header = b"BM" + (offset + len(body)).to_bytes(4, "little") + bytes(4) + offset.to_bytes(4, "little")
    info = (40).to_bytes(4, "little") + width.to_bytes(4, "little") + height.to_bytes(4, "little")
    info += (1).to_bytes(2, "little") + (8).to_bytes(2, "little") + bytes(4)
    info += len(body).to_bytes(4, "little") + (2835).to_bytes(4, "little") * 2
    info += (256).to_bytes(4, "little") + bytes(4)
    with open(path, "wb") as f:
        f.write(header + info + palette + body)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "src", "i45_font.bmp")
    table = hand_drawn(fold_into_band(glyphs())) if BAND else crop_rows(glyphs())
    write_bmp(out, layout(table))
    print(f"{out}: {LAST - FIRST + 1} glyphs, {len(table[ord('x')])} pixels high")


if __name__ == "__main__":
    main()
