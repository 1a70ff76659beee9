// Connects the core's reporting hooks to the GUI: messages become alerts, fatal errors
// an alert with "Exiting.." before the program ends, and the stop poll reads Esc and
// the right mouse button.
#pragma once

namespace gui {

void install_gui_hooks();

}  // namespace gui
