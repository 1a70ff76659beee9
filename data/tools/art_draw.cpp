// Drawing helpers: thick lines and arcs, arrows, notes, plants and dice in palette colours.
#include "art_draw.h"

#include <cmath>

#include "art_palette.h"

namespace art {

// Only kDisabled looks the colour up in pal; the other states return it unchanged. Three greys
// rather than one keep dark, middle and light parts of a faded picture apart.
int Pen::operator()(int colour) const {
    if (state != State::kDisabled) return colour;
    const double l = lightness(pal, colour);
    if (l < 0.32) return kWindow;
    if (l < 0.62) return kSlate;
    return kDim;
}

void thick_line(BITMAP* bmp, int x1, int y1, int x2, int y2, int width, int colour) {
    if (width <= 1) {
        line(bmp, x1, y1, x2, y2, colour);
        return;
    }
    // Half the distance between the outermost pixel centres, not half the width: width 3 gives r =
    // 1, so a horizontal line covers the rows y - 1, y and y + 1.
    const double r = (width - 1) / 2.0;
    if (width == 2) {
        // Two pixels: double the line along its minor axis.
        const bool steep = std::abs(y2 - y1) > std::abs(x2 - x1);
        line(bmp, x1, y1, x2, y2, colour);
        line(bmp, x1 + (steep ? 1 : 0), y1 + (steep ? 0 : 1), x2 + (steep ? 1 : 0),
             y2 + (steep ? 0 : 1), colour);
        return;
    }
    const double dx = x2 - x1, dy = y2 - y1, len = std::hypot(dx, dy);
    // Without this case a line of no length would divide by zero below.
    if (len == 0) {
        circlefill(bmp, x1, y1, int(r), colour);
        return;
    }
    const double nx = -dy / len * r, ny = dx / len * r;
    int pts[8] = {int(std::lround(x1 + nx)), int(std::lround(y1 + ny)), int(std::lround(x2 + nx)),
                  int(std::lround(y2 + ny)), int(std::lround(x2 - nx)), int(std::lround(y2 - ny)),
                  int(std::lround(x1 - nx)), int(std::lround(y1 - ny))};
    polygon(bmp, 4, pts, colour);
}

void arrow(BITMAP* bmp, int x1, int y1, int x2, int y2, int width, int head, int colour) {
    // The two points must differ, because the direction is divided by their distance. The shaft
    // stops at the base of the head so that its end does not blunt the point: from (10, 18) to
    // (20, 18) with head 4 it ends at x = 16, and the back corners are (16, 21) and (16, 15).
    const double dx = x2 - x1, dy = y2 - y1, len = std::hypot(dx, dy);
    const double ux = dx / len, uy = dy / len;
    const int bx = int(std::lround(x2 - ux * head)), by = int(std::lround(y2 - uy * head));
    thick_line(bmp, x1, y1, bx, by, width, colour);
    const double half = head * 0.75;
    triangle(bmp, x2, y2, int(std::lround(bx - uy * half)), int(std::lround(by + ux * half)),
             int(std::lround(bx + uy * half)), int(std::lround(by - ux * half)), colour);
}

void thick_arc(BITMAP* bmp, int cx, int cy, double a1, double a2, int radius, int width,
               int colour) {
    // Plots the ring sector pixel by pixel: Allegro's arc() leaves holes when stacked.
    const double inner = radius - width / 2.0, outer = radius + width / 2.0;
    for (int y = int(cy - outer) - 1; y <= int(cy + outer) + 1; ++y)
        for (int x = int(cx - outer) - 1; x <= int(cx + outer) + 1; ++x) {
            const double px = x - cx, py = cy - y, d = std::hypot(px, py);
            if (d < inner || d > outer) continue;
            double a = std::atan2(py, px) * 180.0 / M_PI;
            // atan2 gives -180 to 180, so the angle is moved into the turn that starts at a1. With
            // a1 = 125 and a2 = 415, a pixel due east (0) becomes 360 and is drawn, while one
            // straight up (90) becomes 450 and is left out.
            if (a < a1) a += 360.0;
            if (a > a1 + 360.0) a -= 360.0;
            if (a <= a2 || a + 360.0 <= a2) putpixel(bmp, x, y, colour);
        }
}

void note(BITMAP* bmp, int x, int y, int height, int colour, int flag_colour) {
    ellipsefill(bmp, x, y, 3, 2, colour);
    putpixel(bmp, x - 3, y + 1, colour);
    putpixel(bmp, x + 3, y - 1, colour);
    vline(bmp, x + 3, y - height, y, colour);
    vline(bmp, x + 2, y - height, y - 1, colour);
    // The flag sweeps down and to the right of the stem top.
    line(bmp, x + 4, y - height, x + 7, y - height + 4, flag_colour);
    line(bmp, x + 4, y - height + 1, x + 7, y - height + 5, flag_colour);
    line(bmp, x + 7, y - height + 5, x + 6, y - height + 7, flag_colour);
}

// depth counts down to 0 and indexes colours, so the array needs depth + 1 entries, with the tips'
// colour first. Each level makes three calls: depth 3 draws 1 + 3 + 9 + 27 = 40 stems. Positions
// stay in doubles and are rounded only for drawing, so rounding errors do not add up along a
// branch.
void plant(BITMAP* bmp, double x, double y, double heading_deg, double length, int depth,
           double spread_deg, const int* colours, int width) {
    const double h = heading_deg * M_PI / 180.0;
    const double x2 = x + std::cos(h) * length, y2 = y - std::sin(h) * length;
    thick_line(bmp, int(std::lround(x)), int(std::lround(y)), int(std::lround(x2)),
               int(std::lround(y2)), width, colours[depth]);
    if (depth == 0) return;
    const int child_width = width > 1 ? width - 1 : 1;
    // F[+F][-F]F-like growth: two side branches and a leaning continuation.
    plant(bmp, x2, y2, heading_deg + spread_deg, length * 0.62, depth - 1, spread_deg, colours,
          child_width);
    plant(bmp, x2, y2, heading_deg - spread_deg * 0.9, length * 0.58, depth - 1, spread_deg,
          colours, child_width);
    plant(bmp, x2, y2, heading_deg + spread_deg * 0.15, length * 0.72, depth - 1, spread_deg,
          colours, child_width);
}

void die(BITMAP* bmp, int x, int y, int s, int pips, int face, int pip, int edge) {
    rectfill(bmp, x + 1, y + 1, x + s - 2, y + s - 2, face);
    hline(bmp, x + 1, y, x + s - 2, edge);
    hline(bmp, x + 1, y + s - 1, x + s - 2, edge);
    vline(bmp, x, y + 1, y + s - 2, edge);
    vline(bmp, x + s - 1, y + 1, y + s - 2, edge);
    const int lo = x + s / 4, mid = x + s / 2, hi = x + s - 1 - s / 4;
    const int top = y + s / 4, cen = y + s / 2, bot = y + s - 1 - s / 4;
    auto dot = [&](int px, int py) { rectfill(bmp, px - 1, py - 1, px, py, pip); };
    // Odd faces get the centre pip, then opposite pips are added in pairs: 5 is the centre and
    // both diagonals.
    if (pips % 2 == 1) dot(mid, cen);
    if (pips >= 2) {
        dot(hi, top);
        dot(lo, bot);
    }
    if (pips >= 4) {
        dot(lo, top);
        dot(hi, bot);
    }
    if (pips == 6) {
        dot(lo, cen);
        dot(hi, cen);
    }
}

}  // namespace art
