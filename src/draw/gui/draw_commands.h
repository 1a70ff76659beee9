// The drawing's commands of the main window and the other windows. Each takes no
// arguments and returns the dialog manager's code (D_O_K).
#pragma once

namespace draw {

// "View...": the plane, size and file type of drawings; they apply from the next
// interpretation. Closing with Esc keeps the selections made.
int view_dialog_command();

// "Save Drawing" (Ctrl-D in the main window): the canvas of the last view with its frame,
// as the screen shows it, into the first free draw000 .. draw999 of the file type.
int save_drawing_command();

// The screen dump (Ctrl-P in the start-up box and the main window, Ctrl-D in the map
// editor and the player): the whole screen into the first free scrdmp00 .. scrdmp99.
int screen_dump_command();

}  // namespace draw
