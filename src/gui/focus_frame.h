// Buttons whose focus is shown on their frame. The library's button marks the focus with
// a dotted rectangle one pixel inside the frame; in a 10-pixel button those rows are the
// first and last rows of the letters, which it would hatch.
#pragma once

#include <allegro.h>

namespace gui {

// d_button_proc, but with the focus shown by dotting the button's frame.
int focus_frame_button_proc(int msg, DIALOG* d, int c);

}  // namespace gui
