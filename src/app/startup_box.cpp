// The start-up box's dialog table and its run: drawn over the main window until OK.
#include "app/startup_box.h"

#include <allegro.h>

#include <cstdio>

#include "base/version.h"
#include "draw/gui/draw_commands.h"
#include "gui/data_file.h"

namespace app {

static char version_line[64];

// Row numbers in startup_dialog. The assertion below checks only their count, so the order must be
// kept by hand.
enum StartupObject { kFrame, kPicture, kVersionLine, kOkButton, kDumpKey, kStartupObjectCount };

// clang-format off
static DIALOG startup_dialog[] = {
    /* (proc)           (x)  (y)  (w)  (h) (fg) (bg) (key) (flags) (d1) (d2) (dp) (dp2) (dp3) */
    {d_shadow_box_proc,   0,   0, 209, 140, 255, 96,  0,   0,      0,   0, nullptr, nullptr, nullptr},
    {d_bitmap_proc,       5,   5, 199, 114, 255, 96,  0,   0,      0,   0, nullptr, nullptr, nullptr},
    {d_ctext_proc,      104, 123,   0,   0, 255, 96,  0,   0,      0,   0, version_line, nullptr, nullptr},
    {d_button_proc,     120,  62,  30,  16, 255, 96, 13,   D_EXIT, 0,   0, (void*)"OK", nullptr, nullptr},
    {d_keyboard_proc,     0,   0,   0,   0,   0,  0, 16,   0,      0,   0, (void*)draw::screen_dump_command, nullptr, nullptr},
    {nullptr,             0,   0,   0,   0,   0,  0,  0,   0,      0,   0, nullptr, nullptr, nullptr}};
// clang-format on
static_assert(sizeof startup_dialog / sizeof startup_dialog[0] == kStartupObjectCount + 1,
              "start-up table and its index list disagree");

void run_startup_box() {
    std::snprintf(version_line, sizeof version_line, base::kVersionFormat, base::kVersion,
                  base::kBuildDate);
    startup_dialog[kPicture].dp = gui::data_bitmap(gui::kStartupPicture);
    centre_dialog(startup_dialog);
    const DIALOG& ok = startup_dialog[kOkButton];
    // Comes after centring, which moves the button: the pointer lands 15 pixels right of its left
    // edge and 8 below its top.
    position_mouse(ok.x + ok.w / 2, ok.y + ok.h / 2);
    popup_dialog(startup_dialog, kOkButton);
}

}  // namespace app
