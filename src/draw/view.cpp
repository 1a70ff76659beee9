// Fitting the path into the canvas, and projecting its moves onto the screen.
#include "draw/view.h"

#include <cmath>

namespace draw {

const char* const kZeroSizeText = "Object has 0 size";

View view = {};
View drawn_view = {};

// The canvas's aspect, width over height, kept in single precision: every range below
// is derived from it in float, so both scales come out equal.
static const float kAspect = 516.0f / 444.0f;

Extents plane_extents(const interp::InterpretLimits& limits, Plane plane) {
    // Variables 0, 1 and 2 of the limits are x, y and z.
    const int h = plane == kPlaneXY ? 0 : 2;
    const int v = plane == kPlaneZX ? 0 : 1;
    return {limits.minimum[h], limits.maximum[h], limits.minimum[v], limits.maximum[v]};
}

static bool finite(float f) {
    return std::isfinite(f);
}

int make_view(View& out, const Extents& e, Plane plane, float size_divisor, int window_x,
              int window_y) {
    out.valid = false;
    const float width = std::fabs(e.h_high - e.h_low);
    const float height = std::fabs(e.v_high - e.v_low);
    if (width == 0.0f && height == 0.0f) return kViewNoExtent;
    if (!finite(width) || !finite(height)) return kViewNotFinite;

    const float fitting_width = height * kAspect;  // the width the height needs
    out.plane = plane;
    if (width > fitting_width) {
        const float middle = e.v_low + height / 2;
        out.h_min = e.h_low;
        out.h_max = e.h_low + width;
        out.v_min = middle - (width / 2) / kAspect;
        out.v_max = middle + (width / 2) / kAspect;
    } else {
        const float middle = e.h_low + width / 2;
        out.v_min = e.v_low;
        out.v_max = e.v_low + height;
        out.h_min = middle - fitting_width / 2;
        out.h_max = middle + fitting_width / 2;
    }
    const float h_range = out.h_max - out.h_min;
    const float v_range = out.v_max - out.v_min;
    out.h_scale = kCanvasWidth / (h_range * size_divisor);
    out.v_scale = kCanvasHeight / (v_range * size_divisor);
    // A range can overflow although the extents are finite (a height near the float
    // limit widened by the aspect); its pixel size would then be infinity times zero.
    if (!finite(h_range) || !finite(v_range) || !finite(out.h_scale) || !finite(out.v_scale))
        return kViewBadScale;

    out.window_x = window_x;
    out.window_y = window_y;
    out.left = window_x + kCanvasLeftInWindow;
    out.bottom = window_y + kWindowBoxHeight - kCanvasBottomMargin;
    out.right = out.left + static_cast<int>(h_range * out.h_scale);
    out.top = out.bottom - static_cast<int>(v_range * out.v_scale);
    out.valid = true;
    return 0;
}

static int window_left = 0;  // screen pixels
static int window_top = 0;

void set_window_position(int x, int y) {
    window_left = x;
    window_top = y;
}

int window_x() {
    return window_left;
}
int window_y() {
    return window_top;
}

int compute_view(const interp::InterpretLimits& limits) {
    const Plane plane = view_settings.plane;
    const int result = make_view(view, plane_extents(limits, plane), plane,
                                 view_settings.size_divisor, window_left, window_top);
    if (result == 0) drawn_view = view;
    return result;
}

ScreenLine step_line(const View& v, float x, float y, float z, float dx, float dy, float dz) {
    float h = x, vert = y, dh = dx, dvert = dy;
    if (v.plane == kPlaneZY) {
        h = z;
        dh = dz;
    } else if (v.plane == kPlaneZX) {
        h = z;
        dh = dz;
        vert = x;
        dvert = dx;
    }
    ScreenLine line;
    line.x1 = static_cast<int>(v.left + (h - v.h_min) * v.h_scale);
    line.y1 = v.bottom - static_cast<int>((vert - v.v_min) * v.v_scale);
    line.x2 = static_cast<int>(v.left + (h + dh - v.h_min) * v.h_scale);
    line.y2 = v.bottom - static_cast<int>((vert + dvert - v.v_min) * v.v_scale);
    return line;
}

int drawing_colour(int32_t colour, int colours) {
    // In 64 bits, so that the largest colour index a parameter can give does not overflow.
    const int64_t index = colour >= kCanvasColour ? int64_t{colour} + 1 : colour;
    return static_cast<int>(index % colours);
}

Region saved_region(const View& v) {
    return {v.left - kFrameWidth, v.top - kFrameWidth, v.right - v.left + 2 * kFrameWidth,
            v.bottom - v.top + 2 * kFrameWidth};
}

// Both rectangles take in their last column and row, as the library's rectfill does.
static Region around(const View& v, int margin) {
    return {v.left - margin, v.top - margin, v.right - v.left + 2 * margin + 1,
            v.bottom - v.top + 2 * margin + 1};
}

Region frame_region(const View& v) {
    return around(v, kFrameWidth);
}
Region canvas_region(const View& v) {
    return around(v, kCanvasMargin);
}

}  // namespace draw
