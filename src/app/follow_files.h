// Options > Follow files: while it is on, a save of the loaded rule file or map file,
// made in any editor, reloads it and remakes, interprets and draws the piece without a
// dialog; an open player window plays on with the new piece.
#pragma once

namespace app {

// " &Follow files": flips the setting, its check mark and quarv.cfg's line.
int follow_toggle_command();

// Every idle cycle of the main window and of the player window: looks for saves.
void follow_idle();

}  // namespace app
