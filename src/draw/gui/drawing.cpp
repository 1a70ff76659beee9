// Drawing the turtle's path on the screen, with the mouse pointer hidden while pixels change.
#include "draw/gui/drawing.h"

#include <allegro.h>

#include "draw/view.h"

namespace draw {

// The drawing area right of the icon panel, inside the area's border, relative to the
// main window: clearing it leaves the icons and the buttons beneath them alone.
static const int kClearLeft = 110;
static const int kClearTop = 22;
static const int kClearRight = 632;
static const int kClearBottom = 473;

static void fill(const Region& r, int colour) {
    rectfill(screen, r.x, r.y, r.x + r.width - 1, r.y + r.height - 1, colour);
}

void prepare_canvas() {
    if (!view.valid) return;
    scare_mouse();
    const int x = view.window_x, y = view.window_y;
    rectfill(screen, x + kClearLeft, y + kClearTop, x + kClearRight, y + kClearBottom, kAreaColour);
    fill(frame_region(view), kFrameColour);
    fill(canvas_region(view), kCanvasColour);
    unscare_mouse();
}

void draw_step(float x, float y, float z, float dx, float dy, float dz, int32_t colour) {
    const ScreenLine l = step_line(view, x, y, z, dx, dy, dz);
    scare_mouse();
    line(screen, l.x1, l.y1, l.x2, l.y2, drawing_colour(colour, view_settings.colours));
    unscare_mouse();
}

void show_drawing_from(BITMAP* source) {
    const int x = view.window_x + kClearLeft, y = view.window_y + kClearTop;
    scare_mouse();
    blit(source, screen, x, y, x, y, kClearRight - kClearLeft + 1, kClearBottom - kClearTop + 1);
    unscare_mouse();
}

}  // namespace draw
