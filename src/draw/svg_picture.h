// Vector pictures of the turtle's path: the note pass's moves in the view the bitmap
// pictures use, written as SVG for print and the web. Knows nothing of the GUI library.
#pragma once

#include <cstddef>
#include <string>

#include "base/result.h"
#include "draw/view.h"
#include "interp/pass.h"

namespace draw {

// Whether path ends in ".svg" (any letter case).
bool svg_type(const char* path);

// The SVG text of the moves given to svg_step since svg_begin(v): a background of the
// frame and canvas colours, a viewBox in the view's pixels (the region a bitmap picture
// saves), and one path element for each run of connected moves of one colour.
void svg_begin(const View& v);
void svg_step(float x, float y, float z, float dx, float dy, float dz, int32_t colour);
std::string svg_text();

// Writes svg_text() to path. Returns ok, or a failure "Can't write PATH: REASON".
base::Result save_svg(const char* path);

// The picture of one note pass as SVG: the view from the note pass's limits in plane at
// 1/size of full size, the note pass (run even when there is no view, so that its notes
// can be saved) drawing into it, the file written. *pass_result receives the pass's
// result, *segments the number of moves drawn. Returns ok, or a failure that says why.
base::Result render_svg(const char* path, Plane plane, int size, interp::NotePass& notes,
                        int* pass_result, long* segments);

}  // namespace draw
