// Thumbnails are made by keeping, for each thumbnail pixel, a line colour from its box of
// picture pixels when there is one: averaging or sampling would lose one-pixel lines.
// A thumbnail file is the two sizes as ints of this machine, then the pixels: it is
// written and read by one program on one machine.
#include "draw/backend/contact_sheet.h"

#include <allegro.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "draw/backend/allegro_library.h"
#include "draw/backend/picture.h"
#include "draw/picture_palette.h"
#include "draw/view.h"

namespace draw {

static const int kThumbWide = 172;  // pixels: a third of the full canvas
static const int kThumbHigh = 148;
static const int kGap = 8;         // pixels between cells and around the sheet
// The lines start 2 and 12 pixels below the thumbnail; with the library's 8-pixel font the second
// ends at 20.
static const int kLabelHigh = 22;  // pixels under each thumbnail: two lines of text

// The palette index with the smallest squared distance, the components being 0 to 63 as in the
// palette.
static int nearest_colour(int r, int g, int b) {
    int best = 0;
    long best_distance = -1;
    for (int i = 0; i < kPaletteSize; ++i) {
        const long dr = kPicturePalette[i][0] - r, dg = kPicturePalette[i][1] - g,
                   db = kPicturePalette[i][2] - b;
        const long distance = dr * dr + dg * dg + db * db;
        // A negative best_distance means nothing has been compared yet. On a tie the lower index
        // stays.
        if (best_distance < 0 || distance < best_distance) {
            best = i;
            best_distance = distance;
        }
    }
    return best;
}

// The colours open_picture fills the canvas with before any line is drawn; any other index counts
// as part of a line.
static bool is_background(int colour) {
    return colour == kCanvasColour || colour == kFrameColour || colour == kAreaColour;
}

// picture shrunk to fit a cell, keeping its aspect.
static Thumbnail shrink(BITMAP* picture) {
    // The side of the square box behind one thumbnail pixel, rounded up so that both sides fit the
    // cell: 516 x 300 needs 3 and 2.03, so 3, and gives 172 x 100. The lower limit of 1 keeps a
    // small picture from being enlarged.
    const int step = std::max(
        1, static_cast<int>(std::ceil(std::max(picture->w / static_cast<double>(kThumbWide),
                                               picture->h / static_cast<double>(kThumbHigh)))));
    Thumbnail thumbnail;
    // The division drops a remainder at the right and bottom edges, which keeps every box wholly
    // inside the picture.
    thumbnail.wide = picture->w / step;
    thumbnail.high = picture->h / step;
    thumbnail.pixels.resize(static_cast<size_t>(thumbnail.wide) * thumbnail.high);
    unsigned char* out = thumbnail.pixels.data();
    for (int ty = 0; ty < thumbnail.high; ++ty)
        for (int tx = 0; tx < thumbnail.wide; ++tx) {
            // The canvas is an 8-bit memory bitmap, its rows plain bytes; every point read
            // lies inside it.
            int colour = picture->line[ty * step + step / 2][tx * step + step / 2];
            // Starts from the pixel at the middle of the box and searches only while that is
            // background. The break below leaves just the row; the test here ends the search.
            for (int sy = ty * step; sy < ty * step + step && is_background(colour); ++sy)
                for (int sx = tx * step; sx < tx * step + step; ++sx) {
                    const int c = picture->line[sy][sx];
                    if (!is_background(c)) {
                        colour = c;
                        break;
                    }
                }
            *out++ = static_cast<unsigned char>(colour);
        }
    return thumbnail;
}

base::Result thumbnail_of_picture(Thumbnail* thumbnail) {
    char error[64];
    BITMAP* part = saved_part_of_picture(error, sizeof error);
    if (part == nullptr) return base::failure(error);
    *thumbnail = shrink(part);
    // The part shares the canvas's pixels, so this frees only the part, and it has to happen
    // before the canvas is destroyed. The library is there, because a part exists only when a
    // canvas was made through it.
    picture_library()->destroy_bitmap(part);
    return base::success();
}

int save_thumbnail(const char* path, const Thumbnail& thumbnail) {
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) return -1;
    const int size[2] = {thumbnail.wide, thumbnail.high};
    bool written = std::fwrite(size, sizeof size, 1, file) == 1 &&
                   std::fwrite(thumbnail.pixels.data(), 1, thumbnail.pixels.size(), file) ==
                       thumbnail.pixels.size();
    // fclose comes first in the expression so that the file is closed even after a failed write.
    // Its result counts too, since buffered data may fail to reach the disk only then.
    written = std::fclose(file) == 0 && written;
    return written ? 0 : -1;
}

bool load_thumbnail(const char* path, Thumbnail* thumbnail) {
    *thumbnail = Thumbnail();
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return false;
    int size[2] = {0, 0};
    // The sizes are checked before they are used: a damaged file can't ask for a huge buffer, and
    // draw_thumbnail can count on a thumbnail no larger than its cell.
    bool read = std::fread(size, sizeof size, 1, file) == 1 && size[0] > 0 && size[1] > 0 &&
                size[0] <= kThumbWide && size[1] <= kThumbHigh;
    if (read) {
        thumbnail->pixels.resize(static_cast<size_t>(size[0]) * size[1]);
        read = std::fread(thumbnail->pixels.data(), 1, thumbnail->pixels.size(), file) ==
               thumbnail->pixels.size();
    }
    std::fclose(file);
    // A short file may have filled some of the pixels; the reset makes every failure leave an
    // empty thumbnail.
    if (!read) {
        *thumbnail = Thumbnail();
        return false;
    }
    thumbnail->wide = size[0];
    thumbnail->high = size[1];
    return true;
}

// Draws the thumbnail into the cell at (x, y), centred.
static void draw_thumbnail(BITMAP* sheet, const Thumbnail& thumbnail, int x, int y) {
    // Half of the spare room goes on each side: a thumbnail 100 high starts 24 pixels down in the
    // cell of 148.
    const int left = x + (kThumbWide - thumbnail.wide) / 2;
    const int top = y + (kThumbHigh - thumbnail.high) / 2;
    const unsigned char* in = thumbnail.pixels.data();
    for (int ty = 0; ty < thumbnail.high; ++ty)
        for (int tx = 0; tx < thumbnail.wide; ++tx) putpixel(sheet, left + tx, top + ty, *in++);
}

base::Result save_contact_sheet(const char* path, const std::vector<SheetEntry>& entries) {
    // The sheet needs no open picture, so the library may not have been started yet. Starting it
    // also sets the 8-bit depth that create_bitmap uses below.
    const base::Result started = start_picture_library();
    if (!started.ok) return started;
    const AllegroLibrary* allegro = picture_library();
    const int count = static_cast<int>(entries.size());
    // A grid close to square: 10 entries give 4 columns and (10 + 3) / 4 = 3 rows. With no entries
    // the lower limit of 1 avoids dividing by zero.
    const int columns = std::max(1, static_cast<int>(std::ceil(std::sqrt(count))));
    const int rows = std::max(1, (count + columns - 1) / columns);
    // Each cell carries the gap to its right and below; the extra kGap in the sheet's size is the
    // one at the left and top.
    const int cell_wide = kThumbWide + kGap, cell_high = kThumbHigh + kLabelHigh + kGap;
    BITMAP* sheet = allegro->create_bitmap(columns * cell_wide + kGap, rows * cell_high + kGap);
    if (sheet == nullptr) return base::failure("Out of memory for the contact sheet");
    const int text_colour = nearest_colour(63, 63, 63);
    const int failed_colour = nearest_colour(63, 0, 0);
    clear_to_color(sheet, kAreaColour);
    for (int i = 0; i < count; ++i) {
        const SheetEntry& entry = entries[i];
        // Cells fill row by row: with 4 columns entry 5 is in column 1 of row 1, at x = 8 + 180 =
        // 188 and y = 8 + 178 = 186.
        const int x = kGap + (i % columns) * cell_wide, y = kGap + (i / columns) * cell_high;
        rectfill(sheet, x, y, x + kThumbWide - 1, y + kThumbHigh - 1, kCanvasColour);
        if (entry.thumbnail.wide > 0) draw_thumbnail(sheet, entry.thumbnail, x, y);
        // Drawn after the thumbnail, so the cross lies over whatever picture the entry has.
        if (entry.failed) {
            line(sheet, x, y, x + kThumbWide - 1, y + kThumbHigh - 1, failed_colour);
            line(sheet, x, y + kThumbHigh - 1, x + kThumbWide - 1, y, failed_colour);
        }
        const int colour = entry.failed ? failed_colour : text_colour;
        // The table holds the address of the library's font variable, hence the dereference. The
        // background -1 draws the letters without a box behind them.
        allegro->textout_ex(sheet, *allegro->font, entry.label.c_str(), x, y + kThumbHigh + 2,
                            colour, -1);
        allegro->textout_ex(sheet, *allegro->font, entry.detail.c_str(), x, y + kThumbHigh + 12,
                            colour, -1);
    }
    // The sheet holds only palette indices, so the colours have to be saved with it.
    PALETTE pal;
    fill_picture_palette(pal);
    const base::Result saved = save_bitmap_file(path, sheet, pal);
    // The sheet is freed whether or not saving worked, and the result of saving is returned
    // afterwards.
    allegro->destroy_bitmap(sheet);
    return saved;
}

}  // namespace draw
