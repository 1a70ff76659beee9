// The Help menu's command and the help windows other windows open: topics of the help
// file, the overview picture and the System Information text.
#pragma once

struct MENU;

namespace help {

// The handler of every Help menu entry: shows what the chosen entry (Allegro's
// active_menu) stands for; the entry's dp is its HelpEntry. Returns D_O_K.
int help_topic_command();

// Fills the Help menu and its "&Menus && buttons" submenu from the help entries, in the
// order of kHelpMenu and kMenusAndButtonsMenu; each array has room for its rows and the
// closing empty row.
void fill_help_menus(MENU* help_menu, MENU* submenu);

// Shows text object index of the help file in a topic window of width x height pixels,
// in the help file's font; topic 1 (credits) gets the version line first.
void show_topic(int index, int width, int height);

// Shows the help file's overview picture.
void show_overview();

// Shows what the GUI library detected about the machine and the sound drivers in use.
void show_system_info();

// The player window's "&Help": silences the sixteen list channels, shows the topic on
// playing, and keeps the tick counter as it was, so that reading does not count as playing.
void player_help();

// The map editor's "&Help": the topic on maps and map files.
void map_editor_help();

}  // namespace help
