// Bringing the GUI library up, at start-up and again after an outside program ran.
#pragma once

namespace gui {

// allegro_init, keyboard, mouse, timer, the program's own MIDI drivers ahead of Allegro's,
// and the window title. Returns 0, or -1 when one of the four set-up calls failed:
// gui_library_error() then says which and why (without an X display, for example).
int start_gui_library();

// The reason of the last failed start_gui_library, "" after a success.
const char* gui_library_error();

// The graphics mode of the settings, in a window unless the graphics mode dialog chose
// another driver; returns set_gfx_mode's result.
int set_settings_graphics_mode();

}  // namespace gui
