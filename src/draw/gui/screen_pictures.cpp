// Save Drawing and the screen dump: a part of the screen, or all of it, into the first
// free file of a numbered series in the current directory, with the current palette.
#include <allegro.h>

#include "draw/gui/draw_commands.h"
#include "draw/picture_names.h"
#include "draw/view.h"
#include "shell/gui/alerts.h"

namespace draw {

// Saves the rectangle of the screen to name; false when it could not be written.
static bool save_screen_part(const char* name, int x, int y, int width, int height) {
    PALETTE pal;
    get_palette(pal);
    scare_mouse();
    BITMAP* part = create_sub_bitmap(screen, x, y, width, height);
    const bool saved = part != nullptr && save_bitmap(name, part, pal) == 0;
    if (part != nullptr) destroy_bitmap(part);
    unscare_mouse();
    return saved;
}

// The success alert, or, unlike a bare save, a failure that says the file is not there.
static void tell_saved(bool saved, const char* saved_line, const char* name) {
    if (saved)
        shell::alert_box(saved_line, name, nullptr, "OK", nullptr, 13, 0);
    else
        shell::alert_box("Can't write", name, nullptr, "OK", nullptr, 13, 0);
}

int save_drawing_command() {
    // After "Object has 0 size" the last drawing is still on the screen: that one is saved.
    if (!drawn_view.valid) {
        shell::alert_ok("Nothing drawn yet");
        return D_O_K;
    }
    char name[32];
    if (free_picture_name(kDrawingNameFormat, kDrawingNames, view_settings.file_type, name,
                          sizeof name) != 0) {
        shell::alert_box("Can't find a unique filename.",
                         "You may have to rename or delete some 'DRAW' files", nullptr, "OK",
                         nullptr, 13, 0);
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
        shell::alert_box("Can't find a unique filename",
                         "You may have to rename or delete some 'SCRDMP' files", nullptr, "OK",
                         nullptr, 13, 0);
        return D_O_K;
    }
    tell_saved(save_screen_part(name, 0, 0, SCREEN_W, SCREEN_H), "Screen saved to", name);
    return D_O_K;
}

}  // namespace draw
