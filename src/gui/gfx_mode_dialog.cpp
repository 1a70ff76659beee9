// The graphics mode dialog: a list of the drivers that run in a window, a list of
// resolutions, OK and Cancel.
#include "gui/gfx_mode_dialog.h"

#include <allegro.h>

#include <vector>

#include "gui/core/gfx_mode_list.h"
#include "gui/list_selection.h"

namespace gui {

namespace {

// Objects of mode_dialog, defined below its procedures.
enum ModeObject {
    kFrame,
    kTitle,
    kOk,
    kCancel,
    kDriverList,
    kResolutionList,
    kYield,
    kModeObjectCount
};

std::vector<DriverEntry> drivers;

}  // namespace

static char* driver_getter(int index, int* list_size) {
    if (index < 0) {
        *list_size = static_cast<int>(drivers.size());
        return nullptr;
    }
    return const_cast<char*>(drivers[index].name.c_str());
}

static char* resolution_getter(int index, int* list_size) {
    if (index < 0) {
        *list_size = kResolutionCount;
        return nullptr;
    }
    return const_cast<char*>(kResolutions[index].label);
}

// The library's drivers that run in a window (the program keeps to a window), then
// "Autodetect", in the order the dialog offers them.
static void build_driver_list() {
    drivers.clear();
    _DRIVER_INFO* list =
        system_driver->gfx_drivers ? system_driver->gfx_drivers() : _gfx_driver_list;
    for (_DRIVER_INFO* info = list; info->driver != nullptr; ++info) {
        if (static_cast<int>(drivers.size()) >= kMaxDriverEntries - 1) break;
        const GFX_DRIVER* driver = static_cast<const GFX_DRIVER*>(info->driver);
        if (!driver->windowed) continue;
        drivers.push_back({info->id, get_config_text(driver->ascii_name)});
    }
    drivers.push_back({kAutodetectDriver, "Autodetect"});
    sort_driver_entries(drivers, {GFX_XWINDOWS});
}

namespace {

// clang-format off
DIALOG mode_dialog[] = {
    // (proc)           (x)  (y)  (w)  (h)  (fg) (bg) (key) (flags) (d1) (d2) (dp) (dp2) (dp3)
    {d_shadow_box_proc, 0,   0,   312, 158, 0,   0,   0,    0,      0,   0,   nullptr, nullptr, nullptr},
    {d_ctext_proc,      156, 8,   0,   0,   0,   0,   0,    0,      0,   0,   const_cast<char*>("Graphics Mode"), nullptr, nullptr},
    {d_button_proc,     196, 105, 100, 16,  0,   0,   0,    D_EXIT, 0,   0,   const_cast<char*>("OK"), nullptr, nullptr},
    {d_button_proc,     196, 127, 100, 16,  0,   0,   27,   D_EXIT, 0,   0,   const_cast<char*>("Cancel"), nullptr, nullptr},
    {plain_selection_list_proc, 16, 28, 164, 115, 0,   0,   0,    D_EXIT, 0,   0,   reinterpret_cast<void*>(driver_getter), nullptr, nullptr},
    {plain_selection_list_proc, 196, 28, 100, 67, 0,   0,   0,    D_EXIT, 0,   0,   reinterpret_cast<void*>(resolution_getter), nullptr, nullptr},
    {d_yield_proc,      0,   0,   0,   0,   0,   0,   0,    0,      0,   0,   nullptr, nullptr, nullptr},
    {nullptr,           0,   0,   0,   0,   0,   0,   0,    0,      0,   0,   nullptr, nullptr, nullptr},
};
// clang-format on
static_assert(sizeof mode_dialog / sizeof mode_dialog[0] == kModeObjectCount + 1,
              "mode_dialog and ModeObject disagree");

}  // namespace

int select_graphics_mode(int* card, int* width, int* height) {
    clear_keybuf();
    while (gui_mouse_b()) rest(1);
    build_driver_list();

    DIALOG* dialog = mode_dialog;
    // The selections stay from the last call; the driver table may have changed since.
    if (dialog[kDriverList].d1 >= static_cast<int>(drivers.size())) {
        dialog[kDriverList].d1 = 0;
        dialog[kDriverList].d2 = 0;
    }
    centre_dialog(dialog);
    set_dialog_color(dialog, gui_fg_color, gui_bg_color);
    int closer = popup_dialog(dialog, kDriverList);

    int id = drivers[dialog[kDriverList].d1].id;
    *card = id == kAutodetectDriver ? GFX_AUTODETECT_WINDOWED : id;
    *width = kResolutions[dialog[kResolutionList].d1].width;
    *height = kResolutions[dialog[kResolutionList].d1].height;
    drivers.clear();
    return (closer == kCancel || closer < 0) ? 0 : -1;
}

}  // namespace gui
