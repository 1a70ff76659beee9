// The interpret-limits view: sixteen text lines under a heading, closed by "X" or "OK".
// Each line is drawn in three columns, the name left-aligned and the two limits
// right-aligned at positions found from the widest text of each column.
#include "maps/gui/limits_view.h"

#include <allegro.h>

#include <algorithm>
#include <string>

#include "interp/interpret_commands.h"
#include "interp/interpret_limits.h"
#include "maps/limit_line_columns.h"
#include "maps/map_editor_fields.h"

namespace maps {

static char limit_lines[kLimitLines][kLimitLineSize];
constexpr int kColumnGap = 12;  // pixels between the columns
// Right edges of the minimum and maximum columns, in pixels from a line's x.
static int minimum_right = 0;
static int maximum_right = 0;

static int text_width(const std::string& text) {
    return text_length(font, text.c_str());
}

static void lay_out_columns() {
    int name_width = 0, minimum_width = 0, maximum_width = 0;
    for (const char* line : limit_lines) {
        const LimitColumns columns = split_limit_line(line);
        name_width = std::max(name_width, text_width(columns.name));
        minimum_width = std::max(minimum_width, text_width(columns.minimum));
        maximum_width = std::max(maximum_width, text_width(columns.maximum));
    }
    minimum_right = name_width + kColumnGap + minimum_width;
    maximum_right = minimum_right + kColumnGap + maximum_width;
}

// A line of the view: its background behind the three columns, then the columns.
static int limit_line_proc(int msg, DIALOG* d, int c) {
    (void)c;
    if (msg != MSG_DRAW) return D_O_K;
    const LimitColumns columns = split_limit_line(static_cast<const char*>(d->dp));
    BITMAP* bmp = gui_get_screen();
    const int fg = (d->flags & D_DISABLED) ? gui_mg_color : d->fg;
    rectfill(bmp, d->x, d->y, d->x + maximum_right - 1, d->y + text_height(font) - 1, d->bg);
    textout_ex(bmp, font, columns.name.c_str(), d->x, d->y, fg, -1);
    textout_right_ex(bmp, font, columns.minimum.c_str(), d->x + minimum_right, d->y, fg, -1);
    textout_right_ex(bmp, font, columns.maximum.c_str(), d->x + maximum_right, d->y, fg, -1);
    return D_O_K;
}

enum LimitsObject {
    kLimitsFrame,
    kFirstLimitLine,
    kLastLimitLine = kFirstLimitLine + kLimitLines - 1,
    kCloseBox,
    kLimitsOkButton,
    kLimitsObjectCount
};

// clang-format off
static DIALOG limits_view[] = {
    /* (proc)          (x)  (y)  (w)  (h) (fg) (bg) (key) (flags) (d1) (d2) (dp) (dp2) (dp3) */
    {d_box_proc,        0,    0, 260, 310, 255,  8,  0,   0,       0,   0, nullptr, nullptr, nullptr},
    {limit_line_proc,  10,   30,   0,   0, 255,  3,  0,   0,       0,   0, limit_lines[0], nullptr, nullptr},
    {limit_line_proc,  10,   46,   0,   0, 255,  8,  0,   0,       0,   0, limit_lines[1], nullptr, nullptr},
    {limit_line_proc,  10,   62,   0,   0, 255,  8,  0,   0,       0,   0, limit_lines[2], nullptr, nullptr},
    {limit_line_proc,  10,   78,   0,   0, 255,  8,  0,   0,       0,   0, limit_lines[3], nullptr, nullptr},
    {limit_line_proc,  10,   94,   0,   0, 255,  8,  0,   0,       0,   0, limit_lines[4], nullptr, nullptr},
    {limit_line_proc,  10,  110,   0,   0, 255,  8,  0,   0,       0,   0, limit_lines[5], nullptr, nullptr},
    {limit_line_proc,  10,  126,   0,   0, 255,  8,  0,   0,       0,   0, limit_lines[6], nullptr, nullptr},
    {limit_line_proc,  10,  142,   0,   0, 255,  8,  0,   0,       0,   0, limit_lines[7], nullptr, nullptr},
    {limit_line_proc,  10,  158,   0,   0, 255,  8,  0,   0,       0,   0, limit_lines[8], nullptr, nullptr},
    {limit_line_proc,  10,  174,   0,   0, 255,  8,  0,   0,       0,   0, limit_lines[9], nullptr, nullptr},
    {limit_line_proc,  10,  190,   0,   0, 255,  8,  0,   0,       0,   0, limit_lines[10], nullptr, nullptr},
    {limit_line_proc,  10,  206,   0,   0, 255,  8,  0,   0,       0,   0, limit_lines[11], nullptr, nullptr},
    {limit_line_proc,  10,  222,   0,   0, 255,  8,  0,   0,       0,   0, limit_lines[12], nullptr, nullptr},
    {limit_line_proc,  10,  238,   0,   0, 255,  8,  0,   0,       0,   0, limit_lines[13], nullptr, nullptr},
    {limit_line_proc,  10,  254,   0,   0, 255,  8,  0,   0,       0,   0, limit_lines[14], nullptr, nullptr},
    {limit_line_proc,  10,  270,   0,   0, 255,  8,  0,   0,       0,   0, limit_lines[15], nullptr, nullptr},
    {d_button_proc,     5,    5,  16,  16, 255,  0, 13,   D_EXIT,  0,   0, (void*)"X", nullptr, nullptr},
    {d_button_proc,   114,  290,  32,  16, 255,  0, 13,   D_EXIT,  0,   0, (void*)"OK", nullptr, nullptr},
    {nullptr,           0,    0,   0,   0,   0,  0,  0,   0,       0,   0, nullptr, nullptr, nullptr}};
// clang-format on
static_assert(sizeof limits_view / sizeof limits_view[0] == kLimitsObjectCount + 1,
              "limits view table and its index list disagree");
static_assert(kLimitsObjectCount == 19, "the limits view has nineteen objects");

void show_limits_view() {
    const interp::InterpretLimits& limits = interp::current_piece.limits;
    format_limit_lines(limits.minimum, limits.maximum, limit_lines);
    lay_out_columns();
    // The dialog manager hides the pointer over an object's box while drawing it.
    for (int line = 0; line < kLimitLines; ++line) {
        limits_view[kFirstLimitLine + line].w = maximum_right;
        limits_view[kFirstLimitLine + line].h = text_height(font);
    }
    centre_dialog(limits_view);
    popup_dialog(limits_view, -1);
}

}  // namespace maps
