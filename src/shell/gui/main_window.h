// The main window: menu bar, icon panel, Rules info button, status line and key
// shortcuts over the drawing area; and the services other commands use from it.
#pragma once

namespace shell {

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

// Enables or disables a command's menu entry and its icon together (no redraw).
void set_enabled(Command command, bool enabled);
bool is_enabled(Command command);

// The "m&Utate" menu of the menu bar, enabled once rules are loaded.
void set_mutate_menu_enabled(bool enabled);

// Redraws the fourteen icons with the mouse pointer hidden.
void redraw_icon_panel();

// Replaces the status line text (at most 79 characters), clearing what the old one covered.
// With QUARVSTATUSLOG set, each text is also appended to that file, for the tests.
void show_status(const char* text);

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

// Centres the window on the screen (start-up, before anything is drawn).
void centre_main_window();

// Gives the icons their pictures from the data file (start-up, after it is loaded).
void give_icons_pictures();

// Runs the main window until Quit closes it.
void run_main_window();

}  // namespace shell
