// Drawing helpers shared by the icon, picture and pointer painters of make_art.
#pragma once

#include <allegro.h>

namespace art {

enum class State { kNormal, kDisabled, kSelected };

// Maps a colour to the one used in a button state: disabled pictures fade to greys.
struct Pen {
    State state;
    const RGB* pal;  // the program's palette
    int operator()(int colour) const;
};

// Line of the given width (1..4) between two points, centred on the ideal line.
void thick_line(BITMAP* bmp, int x1, int y1, int x2, int y2, int width, int colour);

// Line from (x1, y1) to (x2, y2) with a filled arrow head at the second point.
void arrow(BITMAP* bmp, int x1, int y1, int x2, int y2, int width, int head, int colour);

// Arc of a circle from angle a1 to a2 (degrees, counter-clockwise, 0 = east), width pixels wide.
void thick_arc(BITMAP* bmp, int cx, int cy, double a1, double a2, int radius, int width,
               int colour);

// Eighth note whose head's centre is (x, y); the stem rises height pixels.
void note(BITMAP* bmp, int x, int y, int height, int colour, int flag_colour);

// Bracketed L-system plant: a stem, then branches of shrinking length; colours by depth.
void plant(BITMAP* bmp, double x, double y, double heading_deg, double length, int depth,
           double spread_deg, const int* colours, int width);

// Die face of size s with the given number of pips (1..6) at (x, y).
void die(BITMAP* bmp, int x, int y, int s, int pips, int face, int pip, int edge);

}  // namespace art
