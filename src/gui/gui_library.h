// Bringing the GUI library up, at start-up and again after an outside program ran.
#pragma once

#include "base/result.h"

namespace gui {

// allegro_init, keyboard, mouse, timer, the program's own MIDI drivers ahead of Allegro's,
// and the window title. Returns ok, or a failure when one of the four set-up calls
// failed, whose message says which and why (without an X display, for example).
base::Result start_gui_library();

// The graphics mode of the settings, in a window unless the graphics mode dialog chose
// another driver; returns set_gfx_mode's result.
int set_settings_graphics_mode();

}  // namespace gui
