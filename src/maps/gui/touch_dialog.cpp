// Two fields and OK / Cancel. Values out of range are told in an alert and the dialog
// opens again with what was typed, so that nothing typed is lost.
#include "maps/gui/touch_dialog.h"

#include <allegro.h>

#include <cstring>
#include <initializer_list>

#include "gui/alerts.h"
#include "maps/touch_fields.h"

namespace maps {

static TouchFields fields;

enum TouchObject {
    kTouchFrame,
    kTouchTitle,
    kTimeLabel,
    kTimeField,
    kVelocityLabel,
    kVelocityField,
    kTouchOkButton,
    kTouchCancelButton,
    kTouchObjectCount
};

// clang-format off
static DIALOG touch_dialog[] = {
    /* (proc)        (x)  (y)  (w)  (h) (fg) (bg) (key) (flags)  (d1) (d2) (dp) (dp2) (dp3) */
    {d_box_proc,       0,   0, 300,  92, 255,   0,   0,  0,        0,   0, nullptr, nullptr, nullptr},
    {d_text_proc,     10,   6,   0,   0, 255,   0,   0,  0,        0,   0, (void*)"Human touch after each interpretation", nullptr, nullptr},
    {d_text_proc,     10,  26,   0,   0, 255,   0,   0,  0,        0,   0, (void*)"start moves up to (ms, 0-1000):", nullptr, nullptr},
    {d_edit_proc,    260,  26,  34,  10, 255,   8,   0,  0,        4,   0, fields.time_text, nullptr, nullptr},
    {d_text_proc,     10,  44,   0,   0, 255,   0,   0,  0,        0,   0, (void*)"velocity moves up to (0-127):", nullptr, nullptr},
    {d_edit_proc,    260,  44,  34,  10, 255,   8,   0,  0,        3,   0, fields.velocity_text, nullptr, nullptr},
    {d_button_proc,   70,  64,  70,  20, 255,   0,  13,  D_EXIT,   0,   0, (void*)"OK", nullptr, nullptr},
    {d_button_proc,  160,  64,  70,  20, 255,   0,  27,  D_EXIT,   0,   0, (void*)"Cancel", nullptr, nullptr},
    {nullptr,          0,   0,   0,   0,   0,   0,   0,  0,        0,   0, nullptr, nullptr, nullptr}};
// clang-format on
static_assert(sizeof touch_dialog / sizeof touch_dialog[0] == kTouchObjectCount + 1,
              "touch dialog table and its index list disagree");
static_assert(sizeof fields.time_text > 4 && sizeof fields.velocity_text > 3,
              "the fields' texts hold what the fields accept");

int human_touch_command() {
    fill_touch_fields(fields);
    centre_dialog(touch_dialog);
    for (;;) {
        for (int field : {kTimeField, kVelocityField})
            touch_dialog[field].d2 =
                static_cast<int>(std::strlen(static_cast<char*>(touch_dialog[field].dp)));
        const int chosen = popup_dialog(touch_dialog, kTimeField);
        if (chosen != kTouchOkButton && chosen != kVelocityField && chosen != kTimeField) break;
        if (store_touch_fields(fields)) break;
        gui::alert_box("The start moves by 0 to 1000 ms,", "the velocity by 0 to 127.", nullptr,
                       "OK", nullptr, 13, 0);
    }
    return D_O_K;
}

}  // namespace maps
