// The main window dialog and its menus. Icons and buttons run their command when
// clicked and let the dialog go on; only a confirmed Quit closes it.
#include "shell/gui/main_window.h"

#include <allegro.h>

#include <cstdio>
#include <cstring>

#include "gui/file_selector.h"
#include "gui/fit_label.h"
#include "help/gui/help_commands.h"
#include "interp/gui/interpret_commands.h"
#include "maps/gui/map_commands.h"
#include "midi/gui/play_commands.h"
#include "midi/gui/save_midi_command.h"
#include "production/gui/production_commands.h"
#include "production/gui/production_file_commands.h"
#include "rules/gui/edit_commands.h"
#include "rules/gui/rule_commands.h"
#include "rules/rule_set.h"
#include "draw/gui/draw_commands.h"
#include "shell/gui/alerts.h"
#include "shell/gui/commands.h"
#include "shell/gui/data_file.h"
#include "shell/gui/editor_commands.h"
#include "shell/gui/object_flags.h"
#include "shell/settings.h"

namespace shell {

// Runs the main window from static tables: one DIALOG array for everything on the window and MENU
// arrays for the bar. A click on an icon or button comes back from the library as D_CLOSE, is
// turned into a command by the object's index, and the command's own result decides whether the
// dialog goes on. Other commands change the same tables through the services at the end, so a flag
// or label set there counts at the next draw or click. The window must be centred and the icons
// given their pictures before it is run.
static char status_text[80] = "";
// The Rules button's row points at this buffer, so writing here changes the label without touching
// the dialog table.
static char rules_label[256] = "";

// Declared ahead because the dialog table names these procedures, while their bodies work out
// positions from that table.
static int icon_command_proc(int msg, DIALOG* d, int c);
static int button_command_proc(int msg, DIALOG* d, int c);
static int status_proc(int msg, DIALOG* d, int c);
static int menu_bar_proc(int msg, DIALOG* d, int c);

// ---- menus ------------------------------------------------------------------------

// clang-format off
static MENU production_menu[] = {
    {(char*)"Load, &Make && Interpret", load_make_interpret_command, nullptr, 0, nullptr},
    {(char*)"     Load Rules", load_rules_command, nullptr, 0, nullptr},
    {(char*)"     Ma&ke Production", production::make_production_command, nullptr, D_DISABLED, nullptr},
    {(char*)"     &Interpret Production", interp::interpret_production_command, nullptr, D_DISABLED, nullptr},
    {(char*)"  R&eMake && Interpret", remake_interpret_command, nullptr, D_DISABLED, nullptr},
    {(char*)"  &Re-Interpret (Remap)", interp::reinterpret_command, nullptr, D_DISABLED, nullptr},
    {(char*)"  &Play", midi::play_command, nullptr, D_DISABLED, nullptr},
    {(char*)"", nullptr, nullptr, 0, nullptr},
    {(char*)"Save Rule File &As ...", rules::save_rule_file_as_command, nullptr, D_DISABLED, nullptr},
    {(char*)"", nullptr, nullptr, 0, nullptr},
    {(char*)"&View/Save Production", production::view_production_command, nullptr, 0, nullptr},
    {(char*)"&Get Production", production::get_production_command, nullptr, 0, nullptr},
    {(char*)"", nullptr, nullptr, 0, nullptr},
    {(char*)"&Save interpretation as MIDI", midi::save_midi_command, nullptr, D_DISABLED, nullptr},
    {(char*)"", nullptr, nullptr, 0, nullptr},
    {(char*)"Load a Map file", maps::load_map_command, nullptr, 0, nullptr},
    {(char*)"Save Map", maps::save_map_command, nullptr, 0, nullptr},
    {(char*)"", nullptr, nullptr, 0, nullptr},
    {(char*)"Save Drawing", draw::save_drawing_command, nullptr, 0, nullptr},
    {(char*)"", nullptr, nullptr, 0, nullptr},
    {(char*)"P&lay a MIDI file", midi::play_midi_file_command, nullptr, 0, nullptr},
    {(char*)"St&op Playing MIDI file\tCTRL-s", midi::stop_midi_file_command, nullptr, D_DISABLED, nullptr},
    {(char*)"", nullptr, nullptr, 0, nullptr},
    {(char*)"&DOS shell", shell::user_shell_command, nullptr, 0, nullptr},
    {(char*)"", nullptr, nullptr, 0, nullptr},
    {(char*)"&Quit\tCTRL-q", quit_command, nullptr, 0, nullptr},
    {nullptr, nullptr, nullptr, 0, nullptr}};
// clang-format on

// clang-format off
static MENU maps_menu[] = {
    {(char*)"&0", maps::map_editor_command, nullptr, 0, nullptr},
    {(char*)"&1", maps::map_editor_command, nullptr, 0, nullptr},
    {(char*)"&2", maps::map_editor_command, nullptr, 0, nullptr},
    {(char*)"&3", maps::map_editor_command, nullptr, 0, nullptr},
    {(char*)"&4", maps::map_editor_command, nullptr, 0, nullptr},
    {(char*)"&5", maps::map_editor_command, nullptr, 0, nullptr},
    {(char*)"&6", maps::map_editor_command, nullptr, 0, nullptr},
    {(char*)"&7", maps::map_editor_command, nullptr, 0, nullptr},
    {(char*)"&8", maps::map_editor_command, nullptr, 0, nullptr},
    {(char*)"&9", maps::map_editor_command, nullptr, 0, nullptr},
    {nullptr, nullptr, nullptr, 0, nullptr}};
// clang-format on

// clang-format off
static MENU edit_menu[] = {
    {(char*)"&Edit rule file", rules::edit_rule_file_command, nullptr, 0, nullptr},
    {(char*)"Edit &Rules in memory\tCTRL-e", rules::edit_rules_in_memory_command, nullptr, 0, nullptr},
    {(char*)"&Pick editor", shell::choose_editor_command, nullptr, 0, nullptr},
    {nullptr, nullptr, nullptr, 0, nullptr}};
// clang-format on

// clang-format off
static MENU mutate_menu[] = {
    {(char*)"&Mutate rules\tCTRL-m", rules::mutate_rules_command, nullptr, D_DISABLED, nullptr},
    {(char*)"Mutate && &Remake/Interpret", rules::mutate_remake_command, nullptr, D_DISABLED, nullptr},
    {(char*)"&Save Mutated rules", rules::save_mutated_rules_command, nullptr, D_DISABLED, nullptr},
    {nullptr, nullptr, nullptr, 0, nullptr}};
// clang-format on

enum OptionsEntry { kOptionSound, kOptionDraw, kOptionAutoPlay };
// clang-format off
static MENU options_menu[] = {
    {(char*)" Sound", sound_toggle_command, nullptr, 0, nullptr},
    {(char*)" Draw", draw_toggle_command, nullptr, 0, nullptr},
    {(char*)" Auto Play", auto_play_toggle_command, nullptr, 0, nullptr},
    {(char*)"", nullptr, nullptr, 0, nullptr},
    {(char*)"View...", draw::view_dialog_command, nullptr, 0, nullptr},
    {(char*)"Maximum production string size", production::size_dialog_command, nullptr, 0, nullptr},
    {nullptr, nullptr, nullptr, 0, nullptr}};
// clang-format on

// clang-format off
static MENU help_buttons_menu[] = {
    {(char*)"&Production", help::help_topic_command, nullptr, 0, nullptr},
    {(char*)"&Maps", help::help_topic_command, nullptr, 0, nullptr},
    {(char*)"&Edit", help::help_topic_command, nullptr, 0, nullptr},
    {(char*)"m&Utate", help::help_topic_command, nullptr, 0, nullptr},
    {(char*)"&Options", help::help_topic_command, nullptr, 0, nullptr},
    {nullptr, nullptr, nullptr, 0, nullptr}};
// clang-format on

// clang-format off
static MENU help_menu[] = {
    {(char*)"process &Overview", help::help_topic_command, nullptr, 0, nullptr},
    {(char*)"&Menus && buttons", nullptr, help_buttons_menu, 0, nullptr},
    {(char*)"&Symbol alphabet", help::help_topic_command, nullptr, 0, nullptr},
    {(char*)"m&Aps && map files", help::help_topic_command, nullptr, 0, nullptr},
    {(char*)"&Rule file format", help::help_topic_command, nullptr, 0, nullptr},
    {(char*)"s&Cales", help::help_topic_command, nullptr, 0, nullptr},
    {(char*)"instrument/timbre &Numbers", help::help_topic_command, nullptr, 0, nullptr},
    {(char*)"m&Idi files", help::help_topic_command, nullptr, 0, nullptr},
    {(char*)"&Play", help::help_topic_command, nullptr, 0, nullptr},
    {(char*)"&DOS command line", help::help_topic_command, nullptr, 0, nullptr},
    {(char*)"&Trouble", help::help_topic_command, nullptr, 0, nullptr},
    {(char*)"&L-systems", help::help_topic_command, nullptr, 0, nullptr},
    {(char*)"rules c&Ompatibility", help::help_topic_command, nullptr, 0, nullptr},
    {(char*)"s&Yystem info", help::help_topic_command, nullptr, 0, nullptr},
    {(char*)"Quarv c&Redits", help::help_topic_command, nullptr, 0, nullptr},
    {nullptr, nullptr, nullptr, 0, nullptr}};
// clang-format on

enum MenuBarEntry { kProductionMenu, kMapsMenu, kEditMenu, kMutateMenu, kOptionsMenu, kHelpMenu };

// clang-format off
static MENU menu_bar[] = {
    {(char*)"&Production", nullptr, production_menu, 0, nullptr},
    {(char*)"&Maps", nullptr, maps_menu, 0, nullptr},
    {(char*)"&Edit", nullptr, edit_menu, 0, nullptr},
    {(char*)"m&Utate", nullptr, mutate_menu, D_DISABLED, nullptr},
    {(char*)"&Options", nullptr, options_menu, 0, nullptr},
    {(char*)"&Help", nullptr, help_menu, 0, nullptr},
    {nullptr, nullptr, nullptr, 0, nullptr}};
// clang-format on

// ---- the dialog -------------------------------------------------------------------

enum MainObject {
    // These names are the row numbers of main_dialog, in the same order. The static_assert catches
    // a missing or extra row, but not two rows that changed places: then an icon would run its
    // neighbour's command.
    kBackground,
    kDrawingArea,
    kMenuBar,
    kIconFrame,
    kRulesButton,
    // From here to kIconQuitObj the fourteen icons, indices 5 to 18, must stay together and in
    // order. Redrawing the panel and handing out the pictures both walk this range.
    kIconLoadRulesObj,
    kIconMakeObj,
    kIconLoadMakeObj,
    kIconInterpretObj,
    kIconRemakeObj,
    kIconReinterpretObj,
    kIconPlayObj,
    kIconMutateObj,
    kIconMutateRemakeObj,
    kIconSaveMidiObj,
    kIconSaveRulesObj,
    kIconEditFileObj,
    kIconEditMemoryObj,
    kIconQuitObj,
    // The key objects have no area and only wait for their key. Esc is given as a scan code in d1,
    // the others as a control character in the key column, which is the letter's place in the
    // alphabet: Ctrl-Q is 17 and Ctrl-E is 5.
    kKeyEsc,
    kKeyCtrlQ,
    kKeyCtrlM,
    kKeyCtrlS,
    kKeyCtrlE,
    kLoadMapButton,
    kSaveMapButton,
    kStatusLine,
    kKeyCtrlP,
    kKeyCtrlD,
    // Gives processor time back to the system while the dialog is idle.
    kYield,
    // Counts the objects without the closing null row, which is why the size check adds 1.
    kMainObjectCount
};

// clang-format off
static DIALOG main_dialog[] = {
    /* (proc)             (x)  (y)  (w)  (h)  (fg) (bg) (key) (flags)     (d1)    (d2) (dp) (dp2) (dp3) */
    {d_box_proc,           0,   0, 639, 479, 255,  13,  0,   0,          0,      0, nullptr, nullptr, nullptr},
    {d_box_proc,           5,  21, 629, 454, 255, 133,  0,   0,          0,      0, nullptr, nullptr, nullptr},
    {menu_bar_proc,        0,   0,   0,   0,   0,   0,  0,   0,          0,      0, menu_bar, nullptr, nullptr},
    {d_shadow_box_proc,    5,  21, 104, 450, 255, 212,  0,   0,          0,      0, nullptr, nullptr, nullptr},
    {button_command_proc,  6, 458, 102,  16,  15,   0, 'r',  D_EXIT,     0,      0, rules_label, nullptr, nullptr},
    {icon_command_proc,    5,  21,  52,  50, 255, 212,  0,   D_EXIT,     2,      2, nullptr, nullptr, nullptr},
    {icon_command_proc,    5,  71,  52,  50, 255, 212,  0,   D_EXIT | D_DISABLED, 2, 2, nullptr, nullptr, nullptr},
    {icon_command_proc,   57,  21,  52, 100, 255, 212,  0,   D_EXIT,     2,      2, nullptr, nullptr, nullptr},
    {icon_command_proc,    5, 121,  52,  50, 255, 212,  0,   D_EXIT | D_DISABLED, 2, 2, nullptr, nullptr, nullptr},
    {icon_command_proc,   57, 121,  52,  50, 255, 212,  0,   D_EXIT | D_DISABLED, 2, 2, nullptr, nullptr, nullptr},
    {icon_command_proc,    5, 171,  52,  50, 255, 212,  0,   D_EXIT | D_DISABLED, 2, 2, nullptr, nullptr, nullptr},
    {icon_command_proc,   57, 171,  52,  50, 255, 212,  0,   D_EXIT | D_DISABLED, 2, 2, nullptr, nullptr, nullptr},
    {icon_command_proc,    5, 221,  52,  50, 255, 212,  0,   D_EXIT | D_DISABLED, 2, 2, nullptr, nullptr, nullptr},
    {icon_command_proc,   57, 221,  52,  50, 255, 212,  0,   D_EXIT | D_DISABLED, 2, 2, nullptr, nullptr, nullptr},
    {icon_command_proc,    5, 271,  52,  50, 255, 212,  0,   D_EXIT | D_DISABLED, 2, 2, nullptr, nullptr, nullptr},
    {icon_command_proc,   57, 271,  52,  50, 255, 212,  0,   D_EXIT | D_DISABLED, 2, 2, nullptr, nullptr, nullptr},
    {icon_command_proc,    5, 321,  52,  50, 255, 212,  0,   D_EXIT,     2,      2, nullptr, nullptr, nullptr},
    {icon_command_proc,   57, 321,  52,  50, 255, 212,  0,   D_EXIT,     2,      2, nullptr, nullptr, nullptr},
    {icon_command_proc,   31, 371,  52,  50, 255, 212,  0,   D_EXIT,     2,      2, nullptr, nullptr, nullptr},
    {d_keyboard_proc,      0,   0,   0,   0,   0,   0,  0,   0,          KEY_ESC, 0, (void*)quit_command, nullptr, nullptr},
    {d_keyboard_proc,      0,   0,   0,   0,   0,   0, 17,   0,          0,      0, (void*)quit_command, nullptr, nullptr},
    {d_keyboard_proc,      0,   0,   0,   0,   0,   0, 13,   0,          0,      0, (void*)rules::mutate_rules_command, nullptr, nullptr},
    {d_keyboard_proc,      0,   0,   0,   0,   0,   0, 19,   0,          0,      0, (void*)midi::stop_midi_file_command, nullptr, nullptr},
    {d_keyboard_proc,      0,   0,   0,   0,   0,   0,  5,   0,          0,      0, (void*)rules::edit_rules_in_memory_command, nullptr, nullptr},
    {button_command_proc,  6, 440, 102,  16,  15,   0,  0,   D_EXIT,     0,      0, (void*)"Load Map", nullptr, nullptr},
    {button_command_proc,  6, 422, 102,  16,  15,   0,  0,   D_EXIT,     0,      0, (void*)"Save Map", nullptr, nullptr},
    {status_proc,        400,   5, 238,  12,  18,  13,  0,   0,          0,      0, status_text, nullptr, nullptr},
    {d_keyboard_proc,      0,   0,   0,   0,   0,   0, 16,   0,          0,      0, (void*)draw::screen_dump_command, nullptr, nullptr},
    {d_keyboard_proc,      0,   0,   0,   0,   0,   0,  4,   0,          0,      0, (void*)draw::save_drawing_command, nullptr, nullptr},
    {d_yield_proc,         0,   0,   0,   0,   0,   0,  0,   0,          0,      0, nullptr, nullptr, nullptr},
    {nullptr,              0,   0,   0,   0,   0,   0,  0,   0,          0,      0, nullptr, nullptr, nullptr}};
// clang-format on
static_assert(sizeof main_dialog / sizeof main_dialog[0] == kMainObjectCount + 1,
              "main dialog table and its index list disagree");

using CommandProc = int (*)();

// What each icon and button runs, by dialog index.
static CommandProc object_command(int index) {
    // The icons run the same functions as their menu entries, so a command behaves alike from
    // both. A new clickable object needs a case here, or its click does nothing.
    switch (index) {
        case kRulesButton:
            return production::rules_info_command;
        case kIconLoadRulesObj:
            return load_rules_command;
        case kIconMakeObj:
            return production::make_production_command;
        case kIconLoadMakeObj:
            return load_make_interpret_command;
        case kIconInterpretObj:
            return interp::interpret_production_command;
        case kIconRemakeObj:
            return remake_interpret_command;
        case kIconReinterpretObj:
            return interp::reinterpret_command;
        case kIconPlayObj:
            return midi::play_command;
        case kIconMutateObj:
            return rules::mutate_rules_command;
        case kIconMutateRemakeObj:
            return rules::mutate_remake_command;
        case kIconSaveMidiObj:
            return midi::save_midi_command;
        case kIconSaveRulesObj:
            return rules::save_rule_file_as_command;
        case kIconEditFileObj:
            return rules::edit_rule_file_command;
        case kIconEditMemoryObj:
            return rules::edit_rules_in_memory_command;
        case kIconQuitObj:
            return quit_command;
        case kLoadMapButton:
            return maps::load_map_command;
        case kSaveMapButton:
            return maps::save_map_command;
        // Objects without a command land here; the callers take null as "carry on" and keep the
        // dialog open.
        default:
            return nullptr;
    }
}

// Ties the two places where a command can be switched on or off. The entry points into the live
// menu table, so a flag written through it takes effect directly.
struct CommandPlace {
    MENU* entry;  // its menu entry
    int icon;     // its icon object, or -1
};

// The menu positions count separator rows too: in production_menu, Play is 6, the separator is 7
// and "Save Rule File As" is 8. A row put in or taken out of a menu shifts the numbers after it,
// and no compile-time check notices.
static CommandPlace command_place(Command command) {
    switch (command) {
        case kLoadRules:
            return {&production_menu[1], kIconLoadRulesObj};
        case kMakeProduction:
            return {&production_menu[2], kIconMakeObj};
        case kLoadMakeInterpret:
            return {&production_menu[0], kIconLoadMakeObj};
        case kInterpretProduction:
            return {&production_menu[3], kIconInterpretObj};
        case kRemakeInterpret:
            return {&production_menu[4], kIconRemakeObj};
        case kReinterpret:
            return {&production_menu[5], kIconReinterpretObj};
        case kPlay:
            return {&production_menu[6], kIconPlayObj};
        case kMutateRules:
            return {&mutate_menu[0], kIconMutateObj};
        case kMutateRemake:
            return {&mutate_menu[1], kIconMutateRemakeObj};
        case kSaveMidi:
            return {&production_menu[13], kIconSaveMidiObj};
        case kSaveRuleFileAs:
            return {&production_menu[8], kIconSaveRulesObj};
        case kEditRuleFile:
            return {&edit_menu[0], kIconEditFileObj};
        case kEditRulesInMemory:
            return {&edit_menu[1], kIconEditMemoryObj};
        case kQuit:
            return {&production_menu[25], kIconQuitObj};
        // This command and the next have a menu entry only; -1 keeps callers from indexing the
        // dialog table.
        case kSaveMutatedRules:
            return {&mutate_menu[2], -1};
        case kStopPlayingMidi:
            return {&production_menu[21], -1};
        // A command without a place gets neither entry nor icon: enabling it does nothing, and
        // asking about it answers false.
        default:
            return {nullptr, -1};
    }
}

// The D_EXIT flag in the table makes the library report a click as D_CLOSE. That result is caught
// here and replaced by the command's, so an ordinary command does not end the window.
static int icon_command_proc(int msg, DIALOG* d, int c) {
    int result = d_icon_proc(msg, d, c);
    if (result == D_CLOSE) {
        // The distance from the start of the table is the object's index, so this procedure works
        // only for rows of main_dialog. For kIconPlayObj it gives 11, which selects the play
        // command.
        CommandProc command = object_command(static_cast<int>(d - main_dialog));
        result = command != nullptr ? command() : D_O_K;
        // The object was last drawn pressed. If the dialog goes on, it has to be drawn again to
        // show its released picture; after a confirmed Quit that would be wasted.
        if (result != D_CLOSE) object_message(d, MSG_DRAW, 0);
    }
    return result;
}

// The same route as for the icons, but for the text buttons: Rules, Load Map and Save Map. The
// Rules button also comes here through its key, 'r'.
static int button_command_proc(int msg, DIALOG* d, int c) {
    int result = d_button_proc(msg, d, c);
    if (result == D_CLOSE) {
        CommandProc command = object_command(static_cast<int>(d - main_dialog));
        result = command != nullptr ? command() : D_O_K;
        if (result != D_CLOSE) object_message(d, MSG_DRAW, 0);
    }
    return result;
}

// ---- the menu bar -----------------------------------------------------------------
//
// The library runs a menu of the bar from its dialog loop once the bar object starts it,
// and the running bar reads every key. It starts already when the pointer only passes
// over the bar, and it stays while the pointer rests there, also after Esc closed the
// menu a click opened: Ctrl-S and the other keys of the window then did nothing until a
// click elsewhere. So the bar starts only on a click or its Alt key, and after Esc the
// menus are told that the pointer is off the bar (until it moves), which ends the bar as
// soon as its last menu is closed.

static volatile int bar_running = 0;      // between the bar's start of a menu and its end
// Volatile because the keyboard callback sets it outside the normal flow of the dialog loop, which
// has to see the change.
static volatile int bar_escaped = 0;      // Esc was pressed while the bar ran
// A negative escape_x means that no position has been noted yet; escape_y counts only when
// escape_x is not negative.
static int escape_x = -1, escape_y = -1;  // where the pointer was when Esc was seen
// The library's own functions, kept so that the replacements can pass calls on to them.
static int (*library_mouse_y)() = nullptr;
static int (*library_keyboard_callback)(int key) = nullptr;

// Called by the library for each key, with the scan code in the bits above the low eight. It only
// notes Esc and hands the key on unchanged, so the menu still sees Esc and closes. The pointer
// position is taken later, by the mouse function.
static int note_bar_escape(int key) {
    if (bar_running && (key >> 8) == KEY_ESC) bar_escaped = 1;
    // Without an earlier callback the key itself is returned, which keeps it in the input queue; 0
    // would drop it.
    return library_keyboard_callback != nullptr ? library_keyboard_callback(key) : key;
}

// Stands in for the library's mouse function. Say Esc is pressed with the pointer at (50, 5) on a
// 480-line screen: the first call notes (50, 5) and answers 479, and so do later calls while the
// pointer rests. Once it moves to (51, 5), the call answers the true 5 again.
static int mouse_y_off_bar_after_escape() {
    const int x = gui_mouse_x();
    // Read through the saved function; calling gui_mouse_y here would call this function again
    // without end.
    const int y = library_mouse_y();
    if (!bar_escaped) return y;
    // The first call after Esc: this position becomes the one that later calls compare with.
    if (escape_x < 0) {
        escape_x = x;
        escape_y = y;
    } else if (x != escape_x || y != escape_y) {
        bar_escaped = 0;  // the user takes the pointer up again
        escape_x = -1;
        return y;
    }
    // The bottom row of the screen lies outside the bar, so the menus take the pointer as having
    // left it.
    return SCREEN_H - 1;
}

// Forgets an Esc and its position together, so that an old one cannot push the pointer off a bar
// that starts later.
static void end_bar_escape() {
    bar_escaped = 0;
    escape_x = -1;
}

// Wraps the library's menu procedure and keeps track of whether the bar runs. It checks the two
// hooks at every message, so they return by themselves when a library restart has removed them.
static int menu_bar_proc(int msg, DIALOG* d, int c) {
    // Put in place here rather than once: the library is started again after outside
    // programs. Both do nothing while the bar does not run.
    if (gui_mouse_y != mouse_y_off_bar_after_escape) {
        // The old function is saved before it is replaced, and only when ours is not in place.
        // Otherwise the saved pointer would be our own function, and the first call would never
        // end.
        library_mouse_y = gui_mouse_y;
        gui_mouse_y = mouse_y_off_bar_after_escape;
    }
    if (keyboard_callback != note_bar_escape) {
        library_keyboard_callback = keyboard_callback;
        keyboard_callback = note_bar_escape;
    }
    // With a mouse button down the message goes through and may open the menu.
    if (msg == MSG_GOTMOUSE && !gui_mouse_b()) return D_O_K;  // passing over the bar
    const int result = d_menu_proc(msg, d, c);
    // For a key, D_USED_CHAR tells that the bar took it as one of its Alt keys; other keys pass by
    // and leave the bar's state alone.
    if (msg == MSG_GOTMOUSE || msg == MSG_CLICK || (msg == MSG_XCHAR && (result & D_USED_CHAR))) {
        bar_running = 1;
        end_bar_escape();
    } else if (msg == MSG_LOSTMOUSE || msg == MSG_END) {
        // The pointer has left or the dialog is ending: from here on Esc is no longer noted for
        // the bar.
        bar_running = 0;
        end_bar_escape();
    }
    return result;
}

// Draws the text on the object's own background colour, so each glyph cell covers what was there.
// Messages other than drawing go to the library's text procedure.
static int status_proc(int msg, DIALOG* d, int c) {
    if (msg == MSG_DRAW) {
        textout_ex(screen, font, static_cast<const char*>(d->dp), d->x, d->y, d->fg, d->bg);
        return D_O_K;
    }
    return d_text_proc(msg, d, c);
}

// ---- services ---------------------------------------------------------------------

void set_enabled(Command command, bool enabled) {
    // Only flags change here. The menu shows the new state when it is next opened, but the icon
    // keeps its old look until it is drawn again, for instance by redraw_icon_panel.
    CommandPlace place = command_place(command);
    if (place.entry != nullptr) set_flag(place.entry->flags, D_DISABLED, !enabled);
    if (place.icon >= 0) set_flag(main_dialog[place.icon].flags, D_DISABLED, !enabled);
}

// Switches the title in the bar only. The entries below it have flags of their own, set through
// set_enabled, so both must be on before a mutate command can be chosen from the menu.
void set_mutate_menu_enabled(bool enabled) {
    set_flag(menu_bar[kMutateMenu].flags, D_DISABLED, !enabled);
    // The menu bar is drawn from the table: show the change at once.
    object_message(&main_dialog[kMenuBar], MSG_DRAW, 0);
}

bool is_enabled(Command command) {
    // Only the menu entry is looked at. The icon agrees because the table starts both alike and
    // set_enabled changes them together; code that wrote one flag directly would break this.
    CommandPlace place = command_place(command);
    return place.entry != nullptr && (place.entry->flags & D_DISABLED) == 0;
}

void redraw_icon_panel() {
    // The pointer is hidden while drawing, or its saved background would later be put back over
    // the new pictures.
    scare_mouse();
    for (int i = kIconLoadRulesObj; i <= kIconQuitObj; ++i)
        object_message(&main_dialog[i], MSG_DRAW, 0);
    unscare_mouse();
}

// The order of steps matters: the old text is still in status_text when its width is measured for
// clearing. Copying the new text first would leave the tail of a longer old one on the screen.
void show_status(const char* text) {
    DIALOG* d = &main_dialog[kStatusLine];
    scare_mouse();
    rectfill(screen, d->x, d->y, d->x + text_length(font, status_text), d->y + d->h - 1, 13);
    // Progress texts carry line ends ("\nMaking Production: Level 1\n"); the font has
    // no glyphs for them, so the line shows the printable characters only.
    size_t n = 0;
    // Stops at 79 characters to leave room for the closing zero; the rest of a longer text is
    // dropped. The unsigned cast keeps characters above 127, which could count as negative and be
    // skipped where char is signed.
    for (const char* c = text; *c != '\0' && n + 1 < sizeof status_text; ++c)
        if (static_cast<unsigned char>(*c) >= 32) status_text[n++] = *c;
    status_text[n] = '\0';
    // The object's width follows its text, while its position stays fixed.
    d->w = text_length(font, status_text);
    object_message(d, MSG_DRAW, 0);
    unscare_mouse();
}

// Shortens the rule file's name to fit and draws the button in the given background. The limit is
// the button's width less 6 pixels: 102 - 6 = 96.
void update_rules_button(int background) {
    DIALOG* d = &main_dialog[kRulesButton];
    // A label wider than the button would run into the drawing area.
    gui::fit_label(rules_label, sizeof rules_label, rules::rule_set.rule_file_name, d->w - 6);
    d->bg = background;
    scare_mouse();
    object_message(d, MSG_DRAW, 0);
    unscare_mouse();
}

// The path serves both ways: the selector starts from it and leaves the chosen name in it.
// Returning 0 does not restore it, so a caller must not use the path then.
int open_file_prompt(const char* title, char* path, const char* filter) {
    for (;;) {
        if (gui::file_selector(title, path, filter) == 0) return 0;
        if (exists(path)) return 1;
        char line[300];
        // A very long path is cut in the message only, at 299 characters; path itself keeps its
        // full length.
        std::snprintf(line, sizeof line, "Can't find %s", path);
        // The last three arguments are the buttons' keys: Enter for OK, t for "Try again" and Esc
        // for Cancel. Only the second button opens the selector again; the other two give up with
        // 0.
        int choice = alert_box(line, nullptr, nullptr, "OK", "Try again", "Cancel", 13, 't', 27);
        if (choice != 2) return 0;
    }
}

// The background is the first object and sits at the layout's corner, so its position is the
// window's. Before centring this gives 0, afterwards the real offset.
int window_x() {
    return main_dialog[kBackground].x;
}
int window_y() {
    return main_dialog[kBackground].y;
}

void update_option_checks() {
    // The setting says "off" while the menu says "on", so this test is the reverse of the two
    // below.
    set_flag(options_menu[kOptionSound].flags, D_SELECTED, settings.sound_off == 0);
    set_flag(options_menu[kOptionDraw].flags, D_SELECTED, settings.draw != 0);
    set_flag(options_menu[kOptionAutoPlay].flags, D_SELECTED, settings.auto_play != 0);
}

// Listed in the same order as the icon objects, because the loop pairs them by position: number 6
// here is kIconPlay, and kIconLoadRulesObj + 6 is kIconPlayObj. A new icon needs an entry in both
// lists and a higher loop limit.
void give_icons_pictures() {
    static const int icon_pictures[] = {kIconLoadRules,
                                        kIconMakeProduction,
                                        kIconLoadMakeInterpret,
                                        kIconInterpret,
                                        kIconRemakeInterpret,
                                        kIconReinterpret,
                                        kIconPlay,
                                        kIconMutate,
                                        kIconMutateRemake,
                                        kIconSaveMidi,
                                        kIconSaveRules,
                                        kIconEditFile,
                                        kIconEditMemory,
                                        kIconQuit};
    for (int i = 0; i < 14; ++i) {
        DIALOG& icon = main_dialog[kIconLoadRulesObj + i];
        icon.dp = data_bitmap(icon_pictures[i]);
        // Each icon has three pictures in a row in the data file: normal, disabled, selected. The
        // library wants the selected one in dp2 and the disabled one in dp3, so the offsets 2 and
        // 1 are crossed on purpose.
        icon.dp2 = data_bitmap(icon_pictures[i] + 2);
        icon.dp3 = data_bitmap(icon_pictures[i] + 1);
    }
}

// Moves all objects by the same amount, which keeps the layout. On an 800 x 600 screen the shift
// is (800 - 639) / 2 = 80 across and (600 - 479) / 2 = 60 down. The graphics mode must be set
// first.
void centre_main_window() {
    centre_dialog(main_dialog);
}

void run_main_window() {
    // -1 starts the dialog without an object of its own choice in focus. The call returns once a
    // procedure answers D_CLOSE.
    do_dialog(main_dialog, -1);
}

}  // namespace shell
