// Drawing the turtle's path on the screen. The note pass draws its steps onto an
// off-screen copy of the screen, which is shown a few dozen times a second and at the
// end: drawing every step on the screen itself, with the mouse pointer hidden around
// each, made a large piece's pass many times slower. The screen ends the same, pixel for
// pixel, as the copy starts as the screen and the lines are drawn the same way.
#include "draw/gui/drawing.h"

#include <allegro.h>

#include <algorithm>
#include <chrono>

#include "draw/view.h"

namespace draw {

// The drawing area right of the icon panel, inside the area's border, relative to the
// main window: clearing it leaves the icons and the buttons beneath them alone.
static const int kClearLeft = 110;
static const int kClearTop = 22;
static const int kClearRight = 632;
static const int kClearBottom = 473;

// How often the steps drawn so far reach the screen while a pass runs.
static const std::chrono::milliseconds kShowEvery(40);
static const unsigned kStepsBetweenClockReads = 1024;

struct Backing {
    BITMAP* copy = nullptr;  // the screen as it will be, screen-sized
    bool active = false;     // copy is made, from a pass's first step to finish_drawing
    int x1 = 0, y1 = 0;      // the pixels changed since the last show (x2 < x1: none)
    int x2 = -1, y2 = -1;
    unsigned steps = 0;  // since the clock was last read
    std::chrono::steady_clock::time_point shown;
};

static Backing backing;

static void fill(const Region& r, int colour) {
    rectfill(screen, r.x, r.y, r.x + r.width - 1, r.y + r.height - 1, colour);
}

static void end_backing() {
    if (backing.copy != nullptr) destroy_bitmap(backing.copy);
    backing.copy = nullptr;
    backing.active = false;
}

// The copy that the pass draws on: the screen as it is at the pass's first step (the
// busy pointer and the status line are up by then), clipped as the screen is. It lives
// for one pass only, as the GUI library may be shut down and started again in between.
static bool start_backing() {
    end_backing();
    backing.copy = create_bitmap(SCREEN_W, SCREEN_H);
    if (backing.copy == nullptr) return false;
    scare_mouse();
    blit(screen, backing.copy, 0, 0, 0, 0, SCREEN_W, SCREEN_H);
    unscare_mouse();
    int cx1, cy1, cx2, cy2;
    get_clip_rect(screen, &cx1, &cy1, &cx2, &cy2);
    set_clip_rect(backing.copy, cx1, cy1, cx2, cy2);
    backing.x2 = backing.y2 = -1;
    backing.x1 = backing.y1 = 0;
    backing.steps = 0;
    backing.shown = std::chrono::steady_clock::now();
    backing.active = true;
    return true;
}

static void show_changes() {
    int cx1, cy1, cx2, cy2;
    get_clip_rect(backing.copy, &cx1, &cy1, &cx2, &cy2);
    const int x1 = std::max(backing.x1, cx1), y1 = std::max(backing.y1, cy1);
    const int x2 = std::min(backing.x2, cx2), y2 = std::min(backing.y2, cy2);
    if (x1 <= x2 && y1 <= y2) {
        scare_mouse_area(x1, y1, x2 - x1 + 1, y2 - y1 + 1);
        blit(backing.copy, screen, x1, y1, x1, y1, x2 - x1 + 1, y2 - y1 + 1);
        unscare_mouse();
    }
    backing.x2 = backing.y2 = -1;
    backing.shown = std::chrono::steady_clock::now();
}

void prepare_canvas() {
    if (!view.valid) return;
    scare_mouse();
    const int x = view.window_x, y = view.window_y;
    rectfill(screen, x + kClearLeft, y + kClearTop, x + kClearRight, y + kClearBottom, kAreaColour);
    fill(frame_region(view), kFrameColour);
    fill(canvas_region(view), kCanvasColour);
    unscare_mouse();
    end_backing();  // the next step starts a copy of the new canvas
}

void draw_step(float x, float y, float z, float dx, float dy, float dz, int32_t colour) {
    const ScreenLine l = step_line(view, x, y, z, dx, dy, dz);
    const int c = drawing_colour(colour, view_settings.colours);
    if (!backing.active && !start_backing()) {  // no memory for a copy: straight to the screen
        scare_mouse();
        line(screen, l.x1, l.y1, l.x2, l.y2, c);
        unscare_mouse();
        return;
    }
    line(backing.copy, l.x1, l.y1, l.x2, l.y2, c);
    if (backing.x2 < backing.x1) {
        backing.x1 = std::min(l.x1, l.x2);
        backing.y1 = std::min(l.y1, l.y2);
        backing.x2 = std::max(l.x1, l.x2);
        backing.y2 = std::max(l.y1, l.y2);
    } else {
        backing.x1 = std::min({backing.x1, l.x1, l.x2});
        backing.y1 = std::min({backing.y1, l.y1, l.y2});
        backing.x2 = std::max({backing.x2, l.x1, l.x2});
        backing.y2 = std::max({backing.y2, l.y1, l.y2});
    }
    if (++backing.steps < kStepsBetweenClockReads) return;
    backing.steps = 0;
    if (std::chrono::steady_clock::now() - backing.shown >= kShowEvery) show_changes();
}

void finish_drawing() {
    if (!backing.active) return;
    show_changes();
    end_backing();
}

void show_drawing_from(BITMAP* source) {
    const int x = view.window_x + kClearLeft, y = view.window_y + kClearTop;
    scare_mouse();
    blit(source, screen, x, y, x, y, kClearRight - kClearLeft + 1, kClearBottom - kClearTop + 1);
    unscare_mouse();
}

}  // namespace draw
