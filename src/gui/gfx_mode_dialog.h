// The graphics mode dialog that start-up shows when the command line asks for it.
#pragma once

namespace gui {

// Lets the user choose a graphics driver and a screen resolution of 640x480 or more.
// Writes the driver id for set_gfx_mode (GFX_AUTODETECT_WINDOWED for "Autodetect"), the
// width and the height in pixels, also when cancelled. The selections are kept for the
// next call. Returns -1 when closed other than by Cancel, 0 after Cancel or Esc.
int select_graphics_mode(int* card, int* width, int* height);

}  // namespace gui
