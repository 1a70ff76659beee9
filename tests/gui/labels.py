"""Finding a label on the screen as the GUI font draws it: the glyphs are read from the
font picture the data file is packed from (data/src/i45_font.bmp), so a test can tell a
whole label from one whose rows were cut by its object's frame."""

import os

from quarv_gui import SOURCE_DIR

FONT_PICTURE = os.path.join(SOURCE_DIR, "data", "src", "i45_font.bmp")
BORDER = 255       # the grid colour between the glyph cells of the picture
FIRST_CHAR = 32


def _read_bmp(path):
    """The pixel indices of an uncompressed 8-bit BMP, top row first."""
    with open(path, "rb") as f:
        data = f.read()
    offset = int.from_bytes(data[10:14], "little")
    width = int.from_bytes(data[18:22], "little")
    height = int.from_bytes(data[22:26], "little")
    stride = (width + 3) & ~3
    rows = [data[offset + y * stride:offset + y * stride + width] for y in range(height)]
    return list(reversed(rows))


def _read_glyphs():
    """Character code -> rows of 0/1 ink; the cells of each grid row run left to right
    from character 32, as Allegro imports them."""
    pixels = _read_bmp(FONT_PICTURE)
    cell_h = 0
    while pixels[1 + cell_h][1] != BORDER:
        cell_h += 1
    glyphs, code = {}, FIRST_CHAR
    for top in range(1, len(pixels) - cell_h + 1, cell_h + 1):
        x = 1
        row = pixels[top]
        while x < len(row) and row[x] != BORDER:
            end = x
            while end < len(row) and row[end] != BORDER:
                end += 1
            glyphs[code] = [[1 if pixels[top + y][xx] == 1 else 0 for xx in range(x, end)] for y in range(cell_h)]
            code += 1
            x = end + 1
    return glyphs, cell_h


GLYPHS, FONT_HEIGHT = _read_glyphs()


def shown_text(label):
    """The text a GUI label shows: "&" marks the next letter, "&&" is one "&"."""
    return label.replace("&&", "\0").replace("&", "").replace("\0", "&")


def text_width(text):
    return sum(len(GLYPHS[ord(c)][0]) for c in text)


def label_mask(text):
    """The ink of text as rows of 0/1, only the rows that some of its glyphs ink."""
    rows = [[] for _ in range(FONT_HEIGHT)]
    for c in text:
        for y, line in enumerate(GLYPHS[ord(c)]):
            rows[y] += line
    inked = [y for y, row in enumerate(rows) if any(row)]
    return rows[inked[0]:inked[-1] + 1] if inked else []


def find_label(view, label, area, colour):
    """Where the whole of label is drawn in colour inside area (x, y, w, h of window
    coordinates): the top-left corner of its inked rows, or None. Every pixel of those
    rows must match, ink in colour and the rest not in it."""
    mask = label_mask(shown_text(label))
    ax, ay, aw, ah = area
    mh, mw = len(mask), len(mask[0])
    inked = {(x, y): view.pixel(x, y) == colour for y in range(ay, ay + ah) for x in range(ax, ax + aw)}
    for y in range(ay, ay + ah - mh + 1):
        for x in range(ax, ax + aw - mw + 1):
            if all(inked[(x + i, y + j)] == bool(mask[j][i]) for j in range(mh) for i in range(mw)):
                return x, y
    return None


def button_inside(x, y, w, h):
    """The inside of a standard button's frame (the frame is drawn to w - 2, h - 2 and the
    shadow fills the last row and column)."""
    return x + 1, y + 1, w - 3, h - 3
