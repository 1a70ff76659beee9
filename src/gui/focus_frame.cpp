// Buttons whose focus is shown on their frame, not inside it.
#include "gui/focus_frame.h"

namespace gui {

// Every other pixel of the rectangle's edges in colour on, the rest in colour off.
static void dot_rectangle(BITMAP* bmp, int x1, int y1, int x2, int y2, int on, int off) {
    for (int x = x1; x <= x2; ++x) {
        putpixel(bmp, x, y1, ((x + y1) & 1) ? off : on);
        putpixel(bmp, x, y2, ((x + y2) & 1) ? off : on);
    }
    for (int y = y1 + 1; y < y2; ++y) {
        putpixel(bmp, x1, y, ((x1 + y) & 1) ? off : on);
        putpixel(bmp, x2, y, ((x2 + y) & 1) ? off : on);
    }
}

int focus_frame_button_proc(int msg, DIALOG* d, int c) {
    if (msg != MSG_DRAW || !(d->flags & D_GOTFOCUS)) return d_button_proc(msg, d, c);
    d->flags &= ~D_GOTFOCUS;
    const int result = d_button_proc(msg, d, c);
    d->flags |= D_GOTFOCUS;
    // The frame as the library draws it: one pixel lower and to the right when pressed,
    // in the background colour then.
    const bool pressed = (d->flags & D_SELECTED) != 0;
    const int shift = pressed ? 1 : 0;
    const int frame = (d->flags & D_DISABLED) ? gui_mg_color : d->fg;
    dot_rectangle(gui_get_screen(), d->x + shift, d->y + shift, d->x + d->w - 2 + shift,
                  d->y + d->h - 2 + shift, pressed ? d->bg : frame, pressed ? frame : d->bg);
    return result;
}

}  // namespace gui
