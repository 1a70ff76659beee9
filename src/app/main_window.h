// The main window: menu bar, icon panel, Rules info button, status line and key
// shortcuts over the drawing area. The services the commands use of it are in
// gui/window.h.
#pragma once

namespace app {

// Hands the window's tables to the window helpers (gui/window.h); first thing at start-up.
void install_main_window();

// Centres the window on the screen (start-up, before anything is drawn).
void centre_main_window();

// Gives the icons their pictures from the data file (start-up, after it is loaded).
void give_icons_pictures();

// Runs the main window until Quit closes it.
void run_main_window();

}  // namespace app
