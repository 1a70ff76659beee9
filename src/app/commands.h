// The command handlers of the main window. Each takes no arguments and returns the
// dialog manager's code: D_O_K to go on, D_CLOSE to close the window (only Quit).
// Commands of other subsystems are declared in their gui/ headers.
#pragma once

namespace shell {

// Set by Quit before it saves; cleared by a save whose selector was cancelled or
// whose file could not be opened, so that a pending quit does not happen.
extern int save_succeeded;

int load_rules_command();
int load_make_interpret_command();
int remake_interpret_command();
int quit_command();
int sound_toggle_command();
int draw_toggle_command();
int auto_play_toggle_command();


}  // namespace shell
