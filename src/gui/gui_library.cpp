// Starts the GUI library's keyboard, mouse and timer, and sets the graphics mode the
// settings name.
#include "gui/gui_library.h"

#include <allegro.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "base/settings.h"
#include "midi/backend/midi_drivers.h"

namespace gui {

static const int kInitTries = 5;

// What failed. The library's own text is often empty: the call is named then, with the
// usual reason on X, a display that is not set or cannot be reached.
static base::Result fail(const char* what) {
    const char* display = std::getenv("DISPLAY");
    char text[ALLEGRO_ERROR_SIZE + 64];
    if (allegro_error[0] != '\0')
        std::snprintf(text, sizeof text, "%s", allegro_error);
    else if (display == nullptr || display[0] == '\0')
        std::snprintf(text, sizeof text, "%s failed, DISPLAY is not set", what);
    else
        std::snprintf(text, sizeof text, "%s failed on DISPLAY %.40s", what, display);
    return base::failure(text);
}

base::Result start_gui_library() {
    allegro_error[0] = '\0';
    // Without a system driver the later calls would run into a missing display. The X11
    // driver's start fails now and then with no reason given (about one start in 300
    // on a loaded machine, the display fine); the next try always worked, so a few are
    // made before the display counts as unreachable.
    int tries = 0;
    while (allegro_init() != 0) {
        if (++tries == kInitTries) return fail("allegro_init");
        allegro_exit();
        allegro_error[0] = '\0';
    }
    // The X11 driver's handler for a termination shuts the library down inside the
    // handler, which now and then aborts with a core dump while its threads hold locks
    // (about one kill in 40): a program that is told to end just ends.
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
    // The rest is all tried, as the library is brought back after an outside program
    // too: a device that fails must not keep the others from starting.
    base::Result result;
    if (install_keyboard() != 0) result = fail("install_keyboard");
    // The mouse is optional to the library (it returns -1 without one), but not here:
    // the file selector and the map editor's cords need it.
    if (install_mouse() < 0 && result.ok) result = fail("install_mouse");
    if (install_timer() != 0 && result.ok) result = fail("install_timer");
    midi::register_midi_drivers();
    set_window_title("Quarv");
    return result;
}

int set_settings_graphics_mode() {
    int driver = base::settings.graphics_driver == GFX_AUTODETECT ? GFX_AUTODETECT_WINDOWED
                                                                  : base::settings.graphics_driver;
    return set_gfx_mode(driver, base::settings.screen_width, base::settings.screen_height, 0, 0);
}

}  // namespace gui
