// The View dialog: three radio groups for the plane, the size of the drawing and the file
// type of saved pictures, read back however the dialog was closed.
#include <allegro.h>

#include <cstring>

#include "draw/gui/draw_commands.h"
#include "draw/view.h"
#include "draw/view_settings.h"

namespace draw {

// clang-format off
enum ViewObject {
    kBox, kPlaneLabel, kPlaneXYButton, kPlaneZYButton, kPlaneZXButton,
    kSizeLabel, kSizeFullButton, kSizeHalfButton, kSizeThirdButton, kSizeQuarterButton,
    kSizeEighthButton, kFileTypeLabel1, kFileTypeLabel2, kBmpButton, kPcxButton, kTgaButton,
    kOkButton, kViewObjectCount
};

// Places for a main window at (0, 0); the dialog moves with the window when it opens.
static const int kBoxX = 300;
static const int kBoxY = 30;
static DIALOG view_dialog[] = {
    /* (proc)         (x)  (y)  (w)  (h)  (fg) (bg) (key) (flags) (d1) (d2) (dp) (dp2) (dp3) */
    {d_box_proc,     300,  30, 220, 192, 255,  0,   0,  0,      0,   0, nullptr, nullptr, nullptr},
    {d_text_proc,    310,  44,   0,   0, 255,  0,   0,  0,      0,   0, (void*)"View Plane", nullptr, nullptr},
    {d_radio_proc,   310,  60,  40,  10, 255,  0,   0,  0,      0,   0, (void*)"XY", nullptr, nullptr},
    {d_radio_proc,   310,  72,  40,  10, 255,  0,   0,  0,      0,   0, (void*)"ZY", nullptr, nullptr},
    {d_radio_proc,   310,  84,  40,  10, 255,  0,   0,  0,      0,   0, (void*)"ZX", nullptr, nullptr},
    {d_text_proc,    310, 104,   0,   0, 255,  0,   0,  0,      0,   0, (void*)"Size", nullptr, nullptr},
    {d_radio_proc,   310, 120,  40,  10, 255,  0,   0,  0,      1,   0, (void*)"Full", nullptr, nullptr},
    {d_radio_proc,   310, 132,  40,  10, 255,  0,   0,  0,      1,   0, (void*)"1/2", nullptr, nullptr},
    {d_radio_proc,   310, 144,  40,  10, 255,  0,   0,  0,      1,   0, (void*)"1/3", nullptr, nullptr},
    {d_radio_proc,   310, 156,  40,  10, 255,  0,   0,  0,      1,   0, (void*)"1/4", nullptr, nullptr},
    {d_radio_proc,   310, 168,  40,  10, 255,  0,   0,  0,      1,   0, (void*)"1/8", nullptr, nullptr},
    {d_text_proc,    390, 144,   0,   0, 255,  0,   0,  0,      0,   0, (void*)"File Type for", nullptr, nullptr},
    {d_text_proc,    390, 156,   0,   0, 255,  0,   0,  0,      0,   0, (void*)"Saved Drawings", nullptr, nullptr},
    {d_radio_proc,   390, 172,  40,  10, 255,  0,   0,  0,      2,   0, (void*)"BMP", nullptr, nullptr},
    {d_radio_proc,   390, 184,  40,  10, 255,  0,   0,  0,      2,   0, (void*)"PCX", nullptr, nullptr},
    {d_radio_proc,   390, 196,  40,  10, 255,  0,   0,  0,      2,   0, (void*)"TGA", nullptr, nullptr},
    {d_button_proc,  310, 192,  30,  24, 255,  0,  13,  D_EXIT, 0,   0, (void*)"OK", nullptr, nullptr},
    {nullptr,          0,   0,   0,   0,   0,  0,   0,  0,      0,   0, nullptr, nullptr, nullptr}};
static_assert(sizeof view_dialog / sizeof view_dialog[0] == kViewObjectCount + 1,
              "view dialog table and its index list disagree");
// clang-format on

// The selected button among count buttons from first, or -1 when none is.
static int selected_button(int first, int count) {
    for (int i = 0; i < count; ++i)
        if (view_dialog[first + i].flags & D_SELECTED) return i;
    return -1;
}

static void select_button(int index) {
    if (index >= 0) view_dialog[index].flags |= D_SELECTED;
}

int view_dialog_command() {
    select_button(kPlaneXYButton + view_settings.plane);
    select_button(kSizeFullButton + size_choice(view_settings.size_divisor));
    const int type = file_type_choice(view_settings.file_type);
    if (type >= 0) select_button(kBmpButton + type);

    position_dialog(view_dialog, window_x() + kBoxX, window_y() + kBoxY);
    popup_dialog(view_dialog, 0);

    // OK, Enter and Esc alike keep what was selected.
    const int plane = selected_button(kPlaneXYButton, 3);
    if (plane >= 0) view_settings.plane = static_cast<Plane>(plane);
    const int size = selected_button(kSizeFullButton, kSizeChoices);
    if (size >= 0) view_settings.size_divisor = kSizeDivisors[size];
    const int file_type = selected_button(kBmpButton, kFileTypeChoices);
    if (file_type >= 0) std::strcpy(view_settings.file_type, kFileTypes[file_type]);

    for (DIALOG* d = view_dialog; d->proc != nullptr; ++d) d->flags &= ~D_SELECTED;
    return D_O_K;
}

}  // namespace draw
