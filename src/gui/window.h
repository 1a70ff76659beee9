// What the commands use of the main window: the enabled state of their menu entries and
// icons, the status line, the Rules info button, the Options check marks, the open-file
// prompt and the window's position. The main window hands its tables over at start-up
// (gui/window_tables.h), so the commands need nothing above them.
#pragma once

namespace gui {

// Commands whose availability changes; each has a menu entry and most an icon.
enum Command {
    kLoadRules,
    kMakeProduction,
    kLoadMakeInterpret,
    kInterpretProduction,
    kRemakeInterpret,
    kReinterpret,
    kPlay,
    kMutateRules,
    kMutateRemake,
    kSaveMidi,
    kSaveRuleFileAs,
    kEditRuleFile,
    kEditRulesInMemory,
    kQuit,
    kSaveMutatedRules,
    kStopPlayingMidi,
    kUndo,
    kRedo,
    kCommandCount
};

// Set by Quit before it saves; cleared by a save whose selector was cancelled or
// whose file could not be opened, so that a pending quit does not happen.
extern int save_succeeded;

// Enables or disables a command's menu entry and its icon together (no redraw).
void set_enabled(Command command, bool enabled);

// The "m&Utate" menu of the menu bar, enabled once rules are loaded.
void set_mutate_menu_enabled(bool enabled);

// Redraws the fourteen icons with the mouse pointer hidden.
void redraw_icon_panel();

// Replaces the status line text (at most 79 characters), clearing what the old one covered.
// With QUARVSTATUSLOG set, each text is also appended to that file, for the tests.
void show_status(const char* text);

// "Saved NAME" on the status line, with the name part of path: a save's confirmation.
void show_saved_status(const char* path);

// Sets the Rules info button's background (0 loaded, 2 mutated, 3 edited) and label,
// and draws it unless draw is false (a window stands over the main window).
void update_rules_button(int background, bool draw = true);

// The Rules info button's background as last set.
int rules_button_colour();

// The file selector for an existing file: 1 when one was chosen, else 0; a name
// that does not exist gets "Can't find %s" with "Try again".
int open_file_prompt(const char* title, char* path, const char* filter);

// The main window's position on the screen (it keeps its 640 x 480 layout, centred).
int window_x();
int window_y();

// Sets the check marks of the Options menu from the settings.
void update_option_checks();

}  // namespace gui
