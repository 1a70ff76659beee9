#include "gui/gui_library.h"

#include <allegro.h>

#include "midi/backend/midi_drivers.h"
#include "base/settings.h"

namespace gui {

void start_gui_library() {
    allegro_init();
    install_keyboard();
    install_mouse();
    install_timer();
    midi::register_midi_drivers();
    set_window_title("Quarv");
}

int set_settings_graphics_mode() {
    int driver = base::settings.graphics_driver == GFX_AUTODETECT ? GFX_AUTODETECT_WINDOWED
                                                            : base::settings.graphics_driver;
    return set_gfx_mode(driver, base::settings.screen_width, base::settings.screen_height, 0, 0);
}

}  // namespace gui
