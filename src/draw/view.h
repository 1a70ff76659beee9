// The view of the turtle drawing: which part of the world the canvas shows and where the
// canvas sits on the screen, computed from the interpret limits before every note pass,
// and the arithmetic that turns one turtle move into a line of screen pixels.
#pragma once

#include <cstdint>

#include "draw/view_settings.h"
#include "interp/interpret_limits.h"

namespace draw {

// The canvas at size Full, in pixels, and where it sits in the 640 x 480 main window.
constexpr int kCanvasWidth = 516;
constexpr int kCanvasHeight = 444;
constexpr int kCanvasLeftInWindow = 114;  // pixels from the window's left edge
constexpr int kWindowBoxHeight = 479;     // pixels: the main window box's height in its dialog
constexpr int kCanvasBottomMargin = 10;   // pixels between the canvas and the window's bottom

// The palette index of the main window's drawing area, behind the frame.
constexpr int kAreaColour = 133;

// Palette indices of the canvas and of the frame around it; the colour rule skips the
// canvas colour so that no line vanishes into the canvas.
constexpr int kCanvasColour = 15;
constexpr int kFrameColour = 19;
constexpr int kFrameWidth = 4;    // pixels of frame and canvas margin around the drawing
constexpr int kCanvasMargin = 2;  // pixels of canvas colour around the drawing

// Results of compute_view; every failure is "Object has 0 size" for the user.
constexpr int kViewNoExtent = -1;        // the path has no extent in the plane
constexpr int kViewNotFinite = -2;       // an extent is infinite or not a number
constexpr int kViewBadScale = -3;        // a shown range or a scale is infinite or not a number
extern const char* const kZeroSizeText;  // "Object has 0 size"

// The path's extent on the plane's two axes, world units.
struct Extents {
    float h_low, h_high;  // horizontal axis: smallest and largest value reached
    float v_low, v_high;  // vertical axis
};

struct View {
    Plane plane;
    float h_min, h_max;      // world units: the horizontal range shown
    float v_min, v_max;      // world units: the vertical range shown
    float h_scale, v_scale;  // pixels per world unit
    int window_x, window_y;  // screen pixels: the main window's top-left corner
    int left, bottom;        // screen pixels: where h_min and v_min are drawn
    int right, top;          // screen pixels: where h_max and v_max are drawn
    bool valid;              // set by the last successful compute_view
};

// The view of the last compute_view.
extern View view;

// The view of the last successful compute_view: its canvas stays on the screen when a
// later one fails ("Object has 0 size"), and Save Drawing saves that canvas. Not valid
// before the first success.
extern View drawn_view;

// The extents of the plane's axes among the position limits.
Extents plane_extents(const interp::InterpretLimits& limits, Plane plane);

// Fits the extents into the canvas at the canvas's aspect, 1/size_divisor of full size,
// for a main window at (window_x, window_y). Returns 0 or a kView* failure; on failure
// out is marked invalid.
int make_view(View& out, const Extents& extents, Plane plane, float size_divisor, int window_x,
              int window_y);

// Where the main window's top-left corner is on the screen ((0, 0) until set): the
// canvas and the View dialog keep their places in it.
void set_window_position(int x, int y);
int window_x();
int window_y();

// make_view into view from limits (those of the note pass to come), the View settings and
// the window position. Interpretation calls it before every note pass, with Draw on or off.
int compute_view(const interp::InterpretLimits& limits);

// One move as screen pixels: from (x1, y1) to (x2, y2).
struct ScreenLine {
    int x1, y1, x2, y2;
};

// The line that draws the move from (x, y, z) along (dx, dy, dz) in the view's plane.
ScreenLine step_line(const View& v, float x, float y, float z, float dx, float dy, float dz);

// The palette index that draws turtle colour index colour: the canvas colour and those
// above it move one up, and the result wraps at the number of drawing colours.
int drawing_colour(int32_t colour, int colours);

// A rectangle of screen pixels.
struct Region {
    int x, y;           // top-left corner
    int width, height;  // pixels
};

// What Save Drawing saves of the screen: the canvas of v with its frame.
Region saved_region(const View& v);

// The frame's and the canvas's rectangles (the frame around the canvas margin).
Region frame_region(const View& v);
Region canvas_region(const View& v);

}  // namespace draw
