// The interpret-limits view: sixteen text lines under a heading, closed by "X" or "OK".
#include "maps/gui/limits_view.h"

#include <allegro.h>

#include "interp/interpret_limits.h"
#include "maps/map_editor_fields.h"

namespace maps {

static char limit_lines[kLimitLines][kLimitLineSize];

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
    /* (proc)        (x)  (y)  (w)  (h) (fg) (bg) (key) (flags) (d1) (d2) (dp) (dp2) (dp3) */
    {d_box_proc,      0,    0, 260, 310, 255,  8,  0,   0,       0,   0, nullptr, nullptr, nullptr},
    {d_text_proc,    10,   30,   0,   0, 255,  3,  0,   0,       0,   0, limit_lines[0], nullptr, nullptr},
    {d_text_proc,    10,   46,   0,   0, 255,  8,  0,   0,       0,   0, limit_lines[1], nullptr, nullptr},
    {d_text_proc,    10,   62,   0,   0, 255,  8,  0,   0,       0,   0, limit_lines[2], nullptr, nullptr},
    {d_text_proc,    10,   78,   0,   0, 255,  8,  0,   0,       0,   0, limit_lines[3], nullptr, nullptr},
    {d_text_proc,    10,   94,   0,   0, 255,  8,  0,   0,       0,   0, limit_lines[4], nullptr, nullptr},
    {d_text_proc,    10,  110,   0,   0, 255,  8,  0,   0,       0,   0, limit_lines[5], nullptr, nullptr},
    {d_text_proc,    10,  126,   0,   0, 255,  8,  0,   0,       0,   0, limit_lines[6], nullptr, nullptr},
    {d_text_proc,    10,  142,   0,   0, 255,  8,  0,   0,       0,   0, limit_lines[7], nullptr, nullptr},
    {d_text_proc,    10,  158,   0,   0, 255,  8,  0,   0,       0,   0, limit_lines[8], nullptr, nullptr},
    {d_text_proc,    10,  174,   0,   0, 255,  8,  0,   0,       0,   0, limit_lines[9], nullptr, nullptr},
    {d_text_proc,    10,  190,   0,   0, 255,  8,  0,   0,       0,   0, limit_lines[10], nullptr, nullptr},
    {d_text_proc,    10,  206,   0,   0, 255,  8,  0,   0,       0,   0, limit_lines[11], nullptr, nullptr},
    {d_text_proc,    10,  222,   0,   0, 255,  8,  0,   0,       0,   0, limit_lines[12], nullptr, nullptr},
    {d_text_proc,    10,  238,   0,   0, 255,  8,  0,   0,       0,   0, limit_lines[13], nullptr, nullptr},
    {d_text_proc,    10,  254,   0,   0, 255,  8,  0,   0,       0,   0, limit_lines[14], nullptr, nullptr},
    {d_text_proc,    10,  270,   0,   0, 255,  8,  0,   0,       0,   0, limit_lines[15], nullptr, nullptr},
    {d_button_proc,   5,    5,  16,  16, 255,  0, 13,   D_EXIT,  0,   0, (void*)"X", nullptr, nullptr},
    {d_button_proc, 114,  290,  32,  16, 255,  0, 13,   D_EXIT,  0,   0, (void*)"OK", nullptr, nullptr},
    {nullptr,         0,    0,   0,   0,   0,  0,  0,   0,       0,   0, nullptr, nullptr, nullptr}};
// clang-format on
static_assert(sizeof limits_view / sizeof limits_view[0] == kLimitsObjectCount + 1,
              "limits view table and its index list disagree");
static_assert(kLimitsObjectCount == 19, "the limits view has nineteen objects");

void show_limits_view() {
    format_limit_lines(interp::interpret_limits.minimum, interp::interpret_limits.maximum,
                       limit_lines);
    centre_dialog(limits_view);
    popup_dialog(limits_view, -1);
}

}  // namespace maps
