// The command handlers of the main window. Each takes no arguments and returns the
// dialog manager's code: D_O_K to go on, D_CLOSE to close the window (only Quit).
// Commands of other subsystems are declared in their gui/ headers.
#pragma once

namespace app {

int quit_command();
int sound_toggle_command();
int draw_toggle_command();
int auto_play_toggle_command();

// DOS shell: the user's shell, in the terminal Quarv was started from; an alert when
// there is none.
int user_shell_command();

}  // namespace app
