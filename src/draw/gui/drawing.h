// The turtle drawing on the main window: the canvas that interpretation prepares before
// the note pass, and the note pass's drawing hook that draws onto it.
#pragma once

#include <cstdint>

struct BITMAP;

namespace draw {

// Clears the drawing area right of the icon panel and draws the frame and the empty
// canvas of the last compute_view (nothing before a view was computed).
void prepare_canvas();

// The note pass's drawing hook (an interp::DrawHook): the move from (x, y, z) along
// (dx, dy, dz) as a one-pixel line on the screen, in the drawing colour of colour. While
// a pass runs the steps reach the screen a few dozen times a second.
void draw_step(float x, float y, float z, float dx, float dy, float dz, int32_t colour);

// Copies the drawing area from source, a bitmap of the screen's size on which a drawing
// was made while a window stood over the main window, onto the screen.
void show_drawing_from(BITMAP* source);
// Puts the steps of the pass since prepare_canvas on the screen that are not there yet:
// call when the pass has ended, before anything else draws on the screen.
void finish_drawing();

}  // namespace draw
