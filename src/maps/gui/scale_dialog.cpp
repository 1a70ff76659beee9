// The scale definition dialog: one field over the shared scale definition text. Every
// way of closing it (OK, Enter, Esc) takes the text.
#include "maps/gui/scale_dialog.h"

#include <allegro.h>

#include <cstring>

#include "maps/scale_definition.h"

namespace maps {

enum ScaleObject {
    kScaleFrame,
    kScaleLabel,
    kFieldFrame,
    kScaleField,
    kScaleOkButton,
    kScaleObjectCount
};

// The field holds 60 characters; user_scale_text is large enough for Allegro's widest
// characters at that length.
static_assert(sizeof user_scale_text >= (60 + 1) * 4, "scale text too small for its field");

// clang-format off
static DIALOG scale_dialog[] = {
    /* (proc)        (x) (y)  (w)  (h) (fg) (bg) (key) (flags) (d1) (d2) (dp) (dp2) (dp3) */
    {d_box_proc,      0,  0, 500,  55, 255,  0,  0,   0,       0,   0, nullptr, nullptr, nullptr},
    {d_text_proc,    10,  5,   0,   0, 255,  0,  0,   0,       0,   0, (void*)"define a scale:", nullptr, nullptr},
    {d_box_proc,      5, 15, 490,  18, 255,  0,  0,   0,       0,   0, nullptr, nullptr, nullptr},
    {d_edit_proc,    10, 20, 480,  10, 255,  2,  0,   0,      60,   0, user_scale_text, nullptr, nullptr},
    {d_button_proc,  10, 36,  30,  16, 255,  0, 13,   D_EXIT,  0,   0, (void*)"OK", nullptr, nullptr},
    {nullptr,         0,  0,   0,   0,   0,  0,  0,   0,       0,   0, nullptr, nullptr, nullptr}};
// clang-format on
static_assert(sizeof scale_dialog / sizeof scale_dialog[0] == kScaleObjectCount + 1,
              "scale dialog table and its index list disagree");

const Scale* define_user_scale_dialog() {
    // The cursor starts behind the text, so that typing goes on from the last number.
    scale_dialog[kScaleField].d2 = static_cast<int>(std::strlen(user_scale_text));
    centre_dialog(scale_dialog);
    popup_dialog(scale_dialog, kScaleField);
    return define_user_scale();
}

}  // namespace maps
