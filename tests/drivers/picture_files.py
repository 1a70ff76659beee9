"""Reading the pictures the drawing writes, for the drawing scripts: 8-bit BMP files by
palette index, every other format as RGB through ImageMagick."""

import os
import struct
import subprocess

BUILD_DIR = os.environ.get("QUARV_BUILD_DIR", os.path.join(os.path.dirname(__file__), "..", "..", "build"))
DRIVER = os.path.join(BUILD_DIR, "tests", "draw_picture_driver")


class Picture:
    """An 8-bit picture: rows of palette indices, top row first, and its palette (0..255)."""

    def __init__(self, width, height, rows, palette):
        self.width, self.height, self.rows, self.palette = width, height, rows, palette

    def points(self, index):
        """Every (x, y) drawn in a palette index."""
        return [(x, y) for y, row in enumerate(self.rows) for x, c in enumerate(row) if c == index]

    def lines(self):
        """Every (x, y) that is neither canvas (15) nor frame (19)."""
        return [(x, y) for y, row in enumerate(self.rows) for x, c in enumerate(row) if c not in (15, 19)]

    def rgb(self):
        return b"".join(bytes(c for i in row for c in self.palette[i]) for row in self.rows)


def read_bmp(path):
    with open(path, "rb") as f:
        data = f.read()
    assert data[:2] == b"BM", path
    offset = struct.unpack_from("<I", data, 10)[0]
    header = struct.unpack_from("<I", data, 14)[0]
    width, height, _, bits = struct.unpack_from("<iiHH", data, 18)
    assert bits == 8, "%s has %d bits per pixel" % (path, bits)
    palette = [(data[14 + header + 4 * i + 2], data[14 + header + 4 * i + 1], data[14 + header + 4 * i])
               for i in range(256)]
    stride = (width + 3) & ~3
    rows = [list(data[offset + (height - 1 - y) * stride:offset + (height - 1 - y) * stride + width])
            for y in range(height)]
    return Picture(width, height, rows, palette)


def identify(path):
    """(format, width, height) as ImageMagick reads the file; BMP3 counts as BMP."""
    out = subprocess.run(["identify", "-format", "%m %w %h\n", path], check=True, capture_output=True,
                         text=True).stdout.split("\n")[0].split()
    return out[0].replace("BMP3", "BMP"), int(out[1]), int(out[2])


def rgb_of(path):
    """The pixels of any picture file as RGB bytes, top row first (a TGA file may store its
    rows bottom first and say so in its header)."""
    return subprocess.run(["convert", path, "-auto-orient", "-depth", "8", "rgb:-"], check=True, capture_output=True).stdout


def run_driver(*args, cwd=None, env=None):
    return subprocess.run([DRIVER] + [str(a) for a in args], cwd=cwd, env=env, capture_output=True,
                          text=True, timeout=60)
