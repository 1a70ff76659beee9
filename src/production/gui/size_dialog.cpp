// The dialog behind "Maximum production string size": the size in whole megabytes.
#include <allegro.h>

#include <cstdio>
#include <string>

#include "base/settings.h"
#include "gui/alerts.h"
#include "gui/window.h"
#include "production/gui/production_file_commands.h"
#include "production/production_view.h"

namespace production {

static char megabytes[8];

enum SizeObject { kFrame, kLabel, kField, kUnit, kOkButton, kCancelButton, kSizeObjectCount };

// Places for a main window at (0, 0); the dialog moves with the window.
static const int kBoxX = 260;
static const int kBoxY = 30;
// clang-format off
static DIALOG size_dialog[] = {
    /* (proc)        (x)  (y)  (w)  (h) (fg) (bg) (key) (flags) (d1) (d2) (dp) (dp2) (dp3) */
    {d_box_proc,     260,  30, 300,  65, 255, 0,  0,   0,      0,   0, nullptr, nullptr, nullptr},
    {d_text_proc,    280,  40,   0,   0, 255, 0,  0,   0,      0,   0, (void*)"Maximum Production String Length:", nullptr, nullptr},
    {d_edit_proc,    280,  55,  25,  16, 255, 8,  0,   0,      2,   0, megabytes, nullptr, nullptr},
    {d_text_proc,    320,  55,   0,   0, 255, 0,  0,   0,      0,   0, (void*)"Megabytes", nullptr, nullptr},
    {d_button_proc,  280,  75,  30,  16, 255, 0, 13,   D_EXIT, 0,   0, (void*)"OK", nullptr, nullptr},
    {d_button_proc,  320,  75,  50,  16, 255, 0, 27,   D_EXIT, 0,   0, (void*)"Cancel", nullptr, nullptr},
    {nullptr,          0,   0,   0,   0,   0, 0,  0,   0,      0,   0, nullptr, nullptr, nullptr}};
// clang-format on
static_assert(sizeof size_dialog / sizeof size_dialog[0] == kSizeObjectCount + 1,
              "size dialog table and its index list disagree");

int size_dialog_command() {
    base::Settings& settings = base::settings;
    std::snprintf(megabytes, sizeof megabytes, "%s",
                  megabyte_text(settings.max_production_size).c_str());
    position_dialog(size_dialog, gui::window_x() + kBoxX, gui::window_y() + kBoxY);
    // A size the field cannot mean (0, or no number) is said, and asked for again.
    while (popup_dialog(size_dialog, kField) == kOkButton) {
        const int size = size_from_megabytes(megabytes, 0);
        if (size > 0) {
            settings.max_production_size = size;
            break;
        }
        gui::alert_ok("The size must be 1 to 99 Megabytes");
    }
    return D_O_K;
}

}  // namespace production
