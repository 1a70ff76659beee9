// Save Drawing and the screen dump: a part of the screen, or all of it, into the first
// free file of a numbered series in the current directory, with the current palette.
#include <allegro.h>

#include <cerrno>
#include <string>

#include "base/safe_file.h"
#include "draw/gui/draw_commands.h"
#include "draw/picture_names.h"
#include "draw/view.h"
#include "gui/alerts.h"

namespace draw {

// Saves the rectangle of the screen to name, through a temporary file of the same
// extension (the library picks the format by it), so that a failed save leaves no
// partial picture. 0, or the errno value of the failure.
static int save_screen_part(const char* name, int x, int y, int width, int height) {
    PALETTE pal;
    get_palette(pal);
    scare_mouse();
    BITMAP* part = create_sub_bitmap(screen, x, y, width, height);
    int error = ENOMEM;
    if (part != nullptr) {
        base::SafeSave save;
        const std::string suffix = std::string(".") + get_extension(name);
        if (base::begin_save(save, name, suffix.c_str()) == 0) {
            // The library's own errno values do not tell a full disk: ask the file.
            const int written = save_bitmap(base::save_path(save), part, pal);
            if (written != 0) errno = base::probe_write_error(save);
            base::end_save(save, written);
        }
        error = save.error;
        destroy_bitmap(part);
    }
    unscare_mouse();
    return error;
}

// The success alert, or, unlike a bare save, a failure that says the file is not there
// and why.
static void tell_saved(int error, const char* saved_line, const char* name) {
    if (error == 0)
        gui::alert_box(saved_line, name, nullptr, "OK", nullptr, 13, 0);
    else
        gui::alert_box("Can't write", name, base::error_reason(error), "OK", nullptr, 13, 0);
}

int save_drawing_command() {
    // After "Object has 0 size" the last drawing is still on the screen: that one is saved.
    if (!drawn_view.valid) {
        gui::alert_ok("Nothing drawn yet");
        return D_O_K;
    }
    char name[32];
    if (free_picture_name(kDrawingNameFormat, kDrawingNames, view_settings.file_type, name,
                          sizeof name) != 0) {
        gui::alert_box("Can't find a unique filename.",
                       "You may have to rename or delete some 'DRAW' files", nullptr, "OK", nullptr,
                       13, 0);
        return D_O_K;
    }
    const Region r = saved_region(drawn_view);
    tell_saved(save_screen_part(name, r.x, r.y, r.width, r.height), "Drawing saved to", name);
    return D_O_K;
}

int screen_dump_command() {
    char name[32];
    if (free_picture_name(kScreenDumpNameFormat, kScreenDumpNames, view_settings.file_type, name,
                          sizeof name) != 0) {
        gui::alert_box("Can't find a unique filename",
                       "You may have to rename or delete some 'SCRDMP' files", nullptr, "OK",
                       nullptr, 13, 0);
        return D_O_K;
    }
    tell_saved(save_screen_part(name, 0, 0, SCREEN_W, SCREEN_H), "Screen saved to", name);
    return D_O_K;
}

}  // namespace draw
