// Start-up picture (a real bracketed L-system, rewritten and walked here) and mouse pointers.
#include "art_pictures.h"

#include <cmath>
#include <string>
#include <vector>

#include "art_draw.h"
#include "art_palette.h"

namespace art {

namespace {

// 4x4 ordered dither thresholds, centred on zero.
constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

int dithered(const RGB* pal, int x, int y, double r, double g, double b) {
    const double d = (kBayer[y & 3][x & 3] - 7.5) * 0.9;
    return nearest(pal, int(r + d), int(g + d), int(b + d), true);
}

// Night sky from deep blue at the top to indigo at the horizon.
void sky(BITMAP* bmp, const RGB* pal) {
    for (int y = 0; y < bmp->h; ++y) {
        const double t = double(y) / (bmp->h - 1);
        for (int x = 0; x < bmp->w; ++x)
            putpixel(bmp, x, y, dithered(pal, x, y, 24 + 22 * t, 30 + 12 * t, 52 + 36 * t));
    }
}

struct Turtle {
    double x, y, heading;  // pixels, degrees (90 = up)
    int depth;             // branch depth, picks the colour
};

std::string rewrite(std::string s, int passes) {
    for (int p = 0; p < passes; ++p) {
        std::string next;
        for (char c : s) {
            if (c == 'X')
                next += "F+[[X]-X]-F[-X]+X";
            else if (c == 'F')
                next += "FF";
            else
                next += c;
        }
        s = next;
    }
    return s;
}

// Walks the production, drawing F steps; blossoms mark where an X ends a branch.
void walk(BITMAP* bmp, const std::string& s, Turtle t, double step, double angle,
          const int* stem_colours, int blossom_a, int blossom_b) {
    std::vector<Turtle> stack;
    int blossoms = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == 'F') {
            const double h = t.heading * M_PI / 180.0;
            const double nx = t.x + std::cos(h) * step, ny = t.y - std::sin(h) * step;
            const int colour = stem_colours[t.depth < 5 ? t.depth : 5];
            thick_line(bmp, int(std::lround(t.x)), int(std::lround(t.y)), int(std::lround(nx)),
                       int(std::lround(ny)), t.depth == 0 ? 2 : 1, colour);
            t.x = nx;
            t.y = ny;
        } else if (c == '+') {
            t.heading += angle;
        } else if (c == '-') {
            t.heading -= angle;
        } else if (c == '[') {
            stack.push_back(t);
            ++t.depth;
        } else if (c == ']') {
            if (s[i - 1] == 'X' && t.depth >= 4 && (++blossoms % 7) == 0)
                circlefill(bmp, int(t.x), int(t.y), 1, (blossoms / 7) % 2 ? blossom_a : blossom_b);
            t = stack.back();
            stack.pop_back();
        }
    }
}

void title(BITMAP* bmp, const RGB* pal, const Coverage& cov, int left, int top) {
    for (int y = 0; y < cov.height; ++y)
        for (int x = 0; x < cov.width; ++x) {
            const int a = cov.values[y * cov.width + x];
            if (a == 0) continue;
            const int bx = left + x, by = top + y;
            // Letters in gold over the sky, edges blended with what lies beneath.
            const RGB under = pal[getpixel(bmp, bx, by)];
            const double f = a / 255.0;
            const int r = int(under.r * 4 * (1 - f) + 248 * f),
                      g = int(under.g * 4 * (1 - f) + 214 * f),
                      b = int(under.b * 4 * (1 - f) + 120 * f);
            putpixel(bmp, bx, by, nearest(pal, r, g, b, true));
        }
}

void staff(BITMAP* bmp, int left, int right, int top) {
    for (int i = 0; i < 5; ++i) hline(bmp, left, top + i * 4, right, kFrame);
    // Notes climb the staff like the branches they were made from.
    const int steps[] = {14, 12, 10, 11, 8, 6, 7, 3};
    const int colours[] = {kLime, kGold, kCoral, kCyan, kLime, kGold, kCoral, kCyan};
    for (int i = 0; i < 8; ++i)
        note(bmp, left + 8 + i * 13, top + steps[i], 10, colours[i], colours[i]);
}

// Surrounds every drawn pixel of a pointer symbol with black so it reads on any background.
void outline(BITMAP* bmp) {
    BITMAP* copy = create_bitmap_ex(8, bmp->w, bmp->h);
    blit(bmp, copy, 0, 0, 0, 0, bmp->w, bmp->h);
    for (int y = 0; y < bmp->h; ++y)
        for (int x = 0; x < bmp->w; ++x) {
            if (getpixel(copy, x, y) != 0) continue;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int c = getpixel(copy, x + dx, y + dy);
                    if (c > 0 && c != kBlack) putpixel(bmp, x, y, kBlack);
                }
        }
    destroy_bitmap(copy);
}

constexpr const char* kArrow[] = {
    "X          ", "XX         ", "XWX        ", "XWWX       ", "XWWWX      ", "XWWWWX     ",
    "XWWWWWX    ", "XWWWWWWX   ", "XWWWWWWWX  ", "XWWWWWWWWX ", "XWWWWWXXXXX", "XWWXWWX    ",
    "XWX XWWX   ", "XX  XWWX   ", "X    XWWX  ", "     XWWX  ", "      XX   ",
};

}  // namespace

BITMAP* paint_startup(const RGB* pal, FONT* font, const Coverage& cov) {
    BITMAP* bmp = create_bitmap_ex(8, kStartupWidth, kStartupHeight);
    sky(bmp, pal);
    // A few stars.
    const int stars[][2] = {{192, 4}, {181, 52}, {98, 58}, {160, 66}, {190, 40}, {88, 44},
                            {12, 10}, {60, 6},   {36, 22}, {104, 74}, {152, 55}};
    for (const auto& s : stars) putpixel(bmp, s[0], s[1], kGold);
    // Hill.
    for (int x = 0; x < kStartupWidth; ++x) {
        const int top = 107 + int(4 * std::cos((x - 40) / 60.0));
        for (int y = top; y < kStartupHeight; ++y)
            putpixel(bmp, x, y, dithered(pal, x, y, 30, 58 + (y - top) * 2, 44));
    }
    const int stems[6] = {
        kBrown, hue_index(2, 115), hue_index(2, 130), hue_index(0, 125), hue_index(0, 115), kLime};
    walk(bmp, rewrite("X", 5), {16, 110, 72, 0}, 1.6, 25, stems, kCoral, kGold);
    // The start-up box puts its OK button over x 115..145, y 57..73 of the picture: only sky
    // lies there.
    title(bmp, pal, cov, 84, 4);
    textout_centre_ex(bmp, font, "L-system music", 140, 37, kPaper, -1);
    staff(bmp, 84, 194, 80);
    return bmp;
}

BITMAP* paint_pointer(Pointer which) {
    constexpr int kSize = 26;
    BITMAP* bmp = create_bitmap_ex(8, kSize, kSize);
    clear_to_color(bmp, 0);
    if (which == Pointer::kPositionBar) {
        // A seek mark alone, no arrow: the bar's position line, centred on the pointer's
        // focus (kPositionBarFocusX, kPositionBarFocusY), with arrows to either side.
        vline(bmp, 12, 4, 21, kWhite);
        vline(bmp, 13, 4, 21, kWhite);
        const int left[6] = {4, 12, 10, 7, 10, 17};
        const int right[6] = {21, 12, 15, 7, 15, 17};
        polygon(bmp, 3, left, kCyan);
        polygon(bmp, 3, right, kCyan);
        outline(bmp);
        return bmp;
    }
    BITMAP* sym = create_sub_bitmap(bmp, 9, 9, kSize - 9, kSize - 9);
    switch (which) {
        case Pointer::kPositionBar:
            break;
        case Pointer::kProducing: {
            // An hourglass: production takes a while.
            const int top[6] = {3, 2, 13, 2, 8, 8};
            const int bottom[6] = {8, 8, 3, 14, 13, 14};
            polygon(sym, 3, top, kPaper);
            polygon(sym, 3, bottom, kPaper);
            const int sand_top[6] = {5, 4, 11, 4, 8, 7};
            const int sand_bottom[6] = {8, 10, 4, 14, 12, 14};
            polygon(sym, 3, sand_top, kAmber);
            polygon(sym, 3, sand_bottom, kAmber);
            rectfill(sym, 1, 0, 15, 1, kBrown);
            rectfill(sym, 1, 15, 15, 16, kBrown);
            break;
        }
        case Pointer::kInterpreting:
            // Two beamed eighth notes: music is being made.
            ellipsefill(sym, 3, 13, 3, 2, kGold);
            ellipsefill(sym, 12, 11, 3, 2, kGold);
            rectfill(sym, 5, 2, 6, 13, kGold);
            rectfill(sym, 14, 0, 15, 11, kGold);
            for (int i = 0; i < 3; ++i) line(sym, 5, 2 + i, 15, i, kGold);
            break;
        case Pointer::kFindingLimits:
            // Calipers: measuring how far the turtle goes.
            vline(sym, 1, 2, 14, kLime);
            vline(sym, 2, 2, 14, kLime);
            vline(sym, 14, 2, 14, kLime);
            vline(sym, 15, 2, 14, kLime);
            hline(sym, 4, 8, 12, kWhite);
            triangle(sym, 4, 8, 7, 5, 7, 11, kWhite);
            triangle(sym, 12, 8, 9, 5, 9, 11, kWhite);
            break;
    }
    destroy_bitmap(sym);
    outline(bmp);
    for (int y = 0; y < int(sizeof kArrow / sizeof kArrow[0]); ++y)
        for (int x = 0; kArrow[y][x]; ++x) {
            if (kArrow[y][x] == 'X') putpixel(bmp, x, y, kBlack);
            if (kArrow[y][x] == 'W') putpixel(bmp, x, y, kWhite);
        }
    return bmp;
}

}  // namespace art
