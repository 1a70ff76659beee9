// allegro_exit closes the window on X11 and frees the screen, but memory bitmaps and the
// loaded data file stay valid, and the library's settings (text format, colour depth,
// font, GUI focus) stay as they were: the screen is kept in a memory bitmap. allegro_init
// builds the MIDI driver list anew and forgets the window title, so both are set again.
#include "gui/outside_program.h"

#include <allegro.h>

#include <cstdio>
#include <cstdlib>

#include "base/settings.h"
#include "gui/data_file.h"
#include "gui/event_log.h"
#include "gui/gui_library.h"
#include "gui/sound_setup.h"

namespace gui {

static BITMAP* keep_screen() {
    BITMAP* kept = create_bitmap(SCREEN_W, SCREEN_H);
    if (kept == nullptr) return nullptr;
    scare_mouse();
    clear_bitmap(kept);
    blit(screen, kept, 0, 0, 0, 0, SCREEN_W, SCREEN_H);
    unscare_mouse();
    return kept;
}

// The start-up sequence again, with the devices' results ignored: the settings already
// hold a mode that worked. Only a library that does not start at all ends the program,
// as at start-up, since nothing can be drawn without it.
static void bring_gui_back() {
    const base::Result started = start_gui_library();
    if (!started.ok && system_driver == nullptr) {
        std::fprintf(stderr, "quarv: Can't open the display again: %s\n", started.message.c_str());
        std::exit(1);
    }
    set_settings_graphics_mode();
    set_palette(data_file != nullptr ? static_cast<RGB*>(data_file[kPalette].dat)
                                     : desktop_palette);
}

static void restore_screen(BITMAP* kept) {
    if (kept != nullptr) {
        blit(kept, screen, 0, 0, 0, 0, SCREEN_W, SCREEN_H);
        destroy_bitmap(kept);
    } else {
        // The windows redraw themselves as they get control again.
        clear_bitmap(screen);
        rectfill(screen, 0, 0, base::settings.screen_width, base::settings.screen_height, 13);
    }
}

int run_outside_gui(const ArgumentVector& command, std::string& error) {
    BITMAP* kept = keep_screen();
    allegro_exit();
    int result = run_program(command, error);
    bring_gui_back();
    restore_screen(kept);
    if (base::settings.sound_off == 0) sound_setup();
    show_mouse(screen);
    set_mouse_speed(1, 1);
    // Keys pressed for the outside program are not the main window's.
    clear_keybuf();
    log_window_back();
    return result;
}

}  // namespace gui
