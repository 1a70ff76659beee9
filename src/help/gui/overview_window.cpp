// The overview picture window: the help file's picture of the road from rule file to notes.
#include <allegro.h>

#include "help/gui/help_commands.h"
#include "help/gui/help_window.h"
#include "help/help_file.h"

namespace help {

enum PictureObject { kPictureBox, kPicture, kPictureOk, kPictureObjectCount };

// clang-format off
static DIALOG picture_dialog[] = {
    /* (proc)        (x) (y)  (w)  (h) (fg) (bg) (key) (flags) (d1) (d2) (dp) (dp2) (dp3) */
    {d_box_proc,      0,  0, 474, 356, 255, 187, 0,    0,      0,   0,   nullptr, nullptr, nullptr},
    {d_bitmap_proc,   1, 25, 472, 330, 255, 187, 0,    0,      0,   0,   nullptr, nullptr, nullptr},
    {d_button_proc,   5,  5,  30,  16, 255, 0,   13,   D_EXIT, 0,   0,   (void*)"OK", nullptr, nullptr},
    {nullptr,         0,  0,   0,   0, 0,   0,   0,    0,      0,   0,   nullptr, nullptr, nullptr}};
// clang-format on
static_assert(sizeof picture_dialog / sizeof picture_dialog[0] == kPictureObjectCount + 1,
              "picture dialog table and its index list disagree");

void show_overview() {
    DATAFILE* data = load_help_file();
    if (data == nullptr) return;
    bool has_picture = object_count(data) > kOverviewPicture &&
                       data[kOverviewPicture].type == DAT_BITMAP &&
                       data[kOverviewPicture].dat != nullptr;
    if (has_picture) {
        picture_dialog[kPicture].dp = data[kOverviewPicture].dat;
        centre_dialog(picture_dialog);
        popup_dialog(picture_dialog, kPictureOk);
        picture_dialog[kPicture].dp = nullptr;
    }
    unload_datafile(data);
}

}  // namespace help
