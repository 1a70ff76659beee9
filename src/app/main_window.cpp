// The main window dialog and its menus. Icons and buttons run their command when
// clicked and let the dialog go on; only a confirmed Quit closes it.
#include "app/main_window.h"

#include <allegro.h>

#include <iterator>

#include "app/commands.h"
#include "app/follow_files.h"
#include "draw/gui/draw_commands.h"
#include "gui/data_file.h"
#include "gui/editor_commands.h"
#include "gui/event_log.h"
#include "gui/window_tables.h"
#include "help/gui/help_commands.h"
#include "help/help_menu.h"
#include "interp/gui/interpret_commands.h"
#include "maps/gui/map_commands.h"
#include "midi/gui/play_commands.h"
#include "midi/gui/save_midi_command.h"
#include "midi/gui/save_score_command.h"
#include "production/gui/production_commands.h"
#include "production/gui/production_file_commands.h"
#include "rules/gui/edit_commands.h"
#include "rules/gui/history_commands.h"
#include "rules/gui/rule_commands.h"

namespace app {

static int icon_command_proc(int msg, DIALOG* d, int c);
static int button_command_proc(int msg, DIALOG* d, int c);
static int idle_proc(int msg, DIALOG* d, int c);
static int enter_key_proc(int msg, DIALOG* d, int c);
static int menu_bar_proc(int msg, DIALOG* d, int c);

// ---- menus ------------------------------------------------------------------------

// clang-format off
static MENU production_menu[] = {
    {(char*)"Load, &Make && Interpret", rules::load_make_interpret_command, nullptr, 0, nullptr},
    {(char*)"     Load R&ules", rules::load_rules_command, nullptr, 0, nullptr},
    {(char*)"     Ma&ke Production", production::make_production_command, nullptr, D_DISABLED, nullptr},
    {(char*)"     &Interpret Production", interp::interpret_production_command, nullptr, D_DISABLED, nullptr},
    {(char*)"  R&eMake && Interpret", rules::remake_interpret_command, nullptr, D_DISABLED, nullptr},
    {(char*)"  &Re-Interpret (Remap)", interp::reinterpret_command, nullptr, D_DISABLED, nullptr},
    {(char*)"  &Play", midi::play_command, nullptr, D_DISABLED, nullptr},
    {(char*)"", nullptr, nullptr, 0, nullptr},
    {(char*)"Save Rule File &As ...", rules::save_rule_file_as_command, nullptr, D_DISABLED, nullptr},
    {(char*)"", nullptr, nullptr, 0, nullptr},
    {(char*)"&View/Save Production", production::view_production_command, nullptr, 0, nullptr},
    {(char*)"&Get Production", production::get_production_command, nullptr, 0, nullptr},
    {(char*)"", nullptr, nullptr, 0, nullptr},
    {(char*)"&Save interpretation as MIDI", midi::save_midi_command, nullptr, D_DISABLED, nullptr},
    {(char*)"Save interpretation as Music&XML", midi::save_score_command, nullptr, D_DISABLED, nullptr},
    {(char*)"", nullptr, nullptr, 0, nullptr},
    {(char*)"Load a Map &file", maps::load_map_command, nullptr, 0, nullptr},
    {(char*)"Save Map", maps::save_map_command, nullptr, 0, nullptr},
    {(char*)"", nullptr, nullptr, 0, nullptr},
    {(char*)"Save Dra&wing", draw::save_drawing_command, nullptr, 0, nullptr},
    {(char*)"", nullptr, nullptr, 0, nullptr},
    {(char*)"P&lay a MIDI file", midi::play_midi_file_command, nullptr, 0, nullptr},
    {(char*)"St&op Playing MIDI file\tCTRL-s", midi::stop_midi_file_command, nullptr, D_DISABLED, nullptr},
    {(char*)"", nullptr, nullptr, 0, nullptr},
    {(char*)"&DOS shell", app::user_shell_command, nullptr, 0, nullptr},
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
    {(char*)"&Pick editor", gui::choose_editor_command, nullptr, 0, nullptr},
    {(char*)"", nullptr, nullptr, 0, nullptr},
    {(char*)"&Undo\tCTRL-z", rules::undo_command, nullptr, D_DISABLED, nullptr},
    {(char*)"&Redo\tCTRL-y", rules::redo_command, nullptr, D_DISABLED, nullptr},
    {nullptr, nullptr, nullptr, 0, nullptr}};
// clang-format on

// clang-format off
static MENU mutate_menu[] = {
    {(char*)"&Mutate rules\tCTRL-m", rules::mutate_rules_command, nullptr, D_DISABLED, nullptr},
    {(char*)"Mutate && &Remake/Interpret", rules::mutate_remake_command, nullptr, D_DISABLED, nullptr},
    {(char*)"&Save Mutated rules", rules::save_mutated_rules_command, nullptr, D_DISABLED, nullptr},
    {nullptr, nullptr, nullptr, 0, nullptr}};
// clang-format on

enum OptionsEntry { kOptionSound, kOptionDraw, kOptionAutoPlay, kOptionFollow };
// clang-format off
static MENU options_menu[] = {
    {(char*)" &Sound", sound_toggle_command, nullptr, 0, nullptr},
    {(char*)" &Draw", draw_toggle_command, nullptr, 0, nullptr},
    {(char*)" &Auto Play", auto_play_toggle_command, nullptr, 0, nullptr},
    {(char*)" &Follow files", follow_toggle_command, nullptr, 0, nullptr},
    {(char*)"", nullptr, nullptr, 0, nullptr},
    {(char*)"&View...", draw::view_dialog_command, nullptr, 0, nullptr},
    {(char*)"&Maximum production string size", production::size_dialog_command, nullptr, 0, nullptr},
    {nullptr, nullptr, nullptr, 0, nullptr}};
// clang-format on

// The Help menu and its submenu, filled from the help entries at start-up.
static MENU help_buttons_menu[std::size(help::kMenusAndButtonsMenu) + 1];
// Each of the two arrays is one entry longer than its help list, which leaves room for the null
// text that ends a menu. Until install_main_window has them filled, both are zeroed and read as
// empty menus.
static MENU help_menu[std::size(help::kHelpMenu) + 1];

// Positions in menu_bar, in the order of its rows. Nothing checks that the two agree, so a menu
// added or moved there needs the same change here; otherwise install_main_window hands out the
// wrong entry as the Mutate menu.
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
    // Each name is the row number of its object in main_dialog. Objects are drawn in table order,
    // so the boxes come before what lies on them. A row added or moved in the table needs the same
    // change here: the assertion after the table compares only the counts and does not notice two
    // rows that changed places.
    kBackground,
    kDrawingArea,
    kMenuBar,
    // The panel behind the icons. Its width of 104 holds two columns of icons 52 wide, at x 5 and
    // x 57.
    kIconFrame,
    kRulesButton,
    // First of fourteen icons that must stay adjacent up to kIconQuitObj: icon_of searches from
    // one to the other, and give_icons_pictures reaches them by adding 0 to 13 to this index.
    kIconLoadRulesObj,
    kIconMakeObj,
    // Twice as high as the other icons: from y 21 to 121 it fills the right column beside both the
    // Load Rules and the Make icon.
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
    // Last of the icon range. It has a row of the panel to itself and is centred in it: 5 + (104 -
    // 52) / 2 = 31.
    kIconQuitObj,
    // Matched by the scan code in d1; the other key rows match a character code in their key
    // field.
    kKeyEsc,
    // A control character's code is the place of its letter in the alphabet, so the key field
    // holds 17 for Q, 19 for S, 5 for E and 26 for Z.
    kKeyCtrlQ,
    // Code 13 is also the character that Enter sends, so Enter reaches this row too.
    kKeyCtrlM,
    kKeyCtrlS,
    kKeyCtrlE,
    // The two map buttons lie outside the icon range, so icon_of does not find their commands; a
    // click on them still goes through object_command.
    kLoadMapButton,
    kSaveMapButton,
    kStatusLine,
    kKeyCtrlP,
    kKeyCtrlD,
    kKeyCtrlZ,
    kKeyCtrlY,
    kYield,
    // Leaves out the closing row with the null procedure, hence the + 1 in the assertion: 32
    // objects, 33 rows.
    kMainObjectCount
};

// clang-format off
static DIALOG main_dialog[] = {
    /* (proc)             (x)  (y)  (w)  (h)  (fg) (bg) (key) (flags)     (d1)    (d2) (dp) (dp2) (dp3) */
    {d_box_proc,           0,   0, 639, 479, 255,  13,  0,   0,          0,      0, nullptr, nullptr, nullptr},
    {d_box_proc,           5,  21, 629, 454, 255, 133,  0,   0,          0,      0, nullptr, nullptr, nullptr},
    {menu_bar_proc,        0,   0,   0,   0,   0,   0,  0,   0,          0,      0, menu_bar, nullptr, nullptr},
    {d_shadow_box_proc,    5,  21, 104, 450, 255, 212,  0,   0,          0,      0, nullptr, nullptr, nullptr},
    {button_command_proc,  6, 458, 102,  16,  15,   0, 'r',  D_EXIT,     0,      0, gui::rules_label, nullptr, nullptr},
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
    {enter_key_proc,       0,   0,   0,   0,   0,   0, 13,   0,          0,      0, (void*)rules::mutate_rules_command, nullptr, nullptr},
    {d_keyboard_proc,      0,   0,   0,   0,   0,   0, 19,   0,          0,      0, (void*)midi::stop_midi_file_command, nullptr, nullptr},
    {d_keyboard_proc,      0,   0,   0,   0,   0,   0,  5,   0,          0,      0, (void*)rules::edit_rules_in_memory_command, nullptr, nullptr},
    {button_command_proc,  6, 440, 102,  16,  15,   0,  0,   D_EXIT,     0,      0, (void*)"Load Map", nullptr, nullptr},
    {button_command_proc,  6, 422, 102,  16,  15,   0,  0,   D_EXIT,     0,      0, (void*)"Save Map", nullptr, nullptr},
    {gui::status_line_proc, 400, 5, 238, 12, 18,  13,  0,   0,          0,      0, gui::status_text, nullptr, nullptr},
    {d_keyboard_proc,      0,   0,   0,   0,   0,   0, 16,   0,          0,      0, (void*)draw::screen_dump_command, nullptr, nullptr},
    {d_keyboard_proc,      0,   0,   0,   0,   0,   0,  4,   0,          0,      0, (void*)draw::save_drawing_command, nullptr, nullptr},
    {d_keyboard_proc,      0,   0,   0,   0,   0,   0, 26,   0,          0,      0, (void*)rules::undo_command, nullptr, nullptr},
    {d_keyboard_proc,      0,   0,   0,   0,   0,   0, 25,   0,          0,      0, (void*)rules::redo_command, nullptr, nullptr},
    {idle_proc,            0,   0,   0,   0,   0,   0,  0,   0,          0,      0, nullptr, nullptr, nullptr},
    {nullptr,              0,   0,   0,   0,   0,   0,  0,   0,          0,      0, nullptr, nullptr, nullptr}};
// clang-format on
static_assert(sizeof main_dialog / sizeof main_dialog[0] == kMainObjectCount + 1,
              "main dialog table and its index list disagree");

using CommandProc = int (*)();

// What each icon and button runs, by dialog index.
static CommandProc object_command(int index) {
    // A new icon or button needs a case here. Without one its click does nothing, and for an icon
    // icon_of cannot find it either. The functions are the ones the menus name, so an icon and its
    // menu entry do the same.
    switch (index) {
        case kRulesButton:
            return production::rules_info_command;
        case kIconLoadRulesObj:
            return rules::load_rules_command;
        case kIconMakeObj:
            return production::make_production_command;
        case kIconLoadMakeObj:
            return rules::load_make_interpret_command;
        case kIconInterpretObj:
            return interp::interpret_production_command;
        case kIconRemakeObj:
            return rules::remake_interpret_command;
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
        // Boxes, key rows and the rest run nothing from here; the two click procedures turn null
        // into D_O_K, so the dialog goes on.
        default:
            return nullptr;
    }
}

// The handler of each command whose availability changes: its menu entry and its icon
// are the ones that run it.
static CommandProc command_handler(gui::Command command) {
    // The address of the handler is the key by which menu_entry_of and icon_of find a command's
    // places. A case must therefore return the very function that the menu row and object_command
    // name; a wrapper around it would not be found.
    switch (command) {
        case gui::kLoadRules:
            return rules::load_rules_command;
        case gui::kMakeProduction:
            return production::make_production_command;
        case gui::kLoadMakeInterpret:
            return rules::load_make_interpret_command;
        case gui::kInterpretProduction:
            return interp::interpret_production_command;
        case gui::kRemakeInterpret:
            return rules::remake_interpret_command;
        case gui::kReinterpret:
            return interp::reinterpret_command;
        case gui::kPlay:
            return midi::play_command;
        case gui::kMutateRules:
            return rules::mutate_rules_command;
        case gui::kMutateRemake:
            return rules::mutate_remake_command;
        case gui::kSaveMidi:
            return midi::save_midi_command;
        case gui::kSaveRuleFileAs:
            return rules::save_rule_file_as_command;
        case gui::kEditRuleFile:
            return rules::edit_rule_file_command;
        case gui::kEditRulesInMemory:
            return rules::edit_rules_in_memory_command;
        case gui::kQuit:
            return quit_command;
        case gui::kSaveMutatedRules:
            return rules::save_mutated_rules_command;
        case gui::kStopPlayingMidi:
            return midi::stop_midi_file_command;
        case gui::kUndo:
            return rules::undo_command;
        case gui::kRedo:
            return rules::redo_command;
        default:
            return nullptr;
    }
}

// The entry of menu or of its submenus that runs handler, or null.
static MENU* menu_entry_of(MENU* menu, CommandProc handler) {
    // Stops at the row with the null text; separators have an empty text, not a null one, and are
    // passed over. The handler must not be null: the bar's own entries have a null proc, so the
    // first of them would match.
    for (MENU* entry = menu; entry->text != nullptr; ++entry) {
        if (entry->proc == handler) return entry;
        // Searches depth first, so the first match in bar order wins when a handler appears more
        // than once, as map_editor_command does in the Maps menu.
        if (entry->child != nullptr) {
            MENU* found = menu_entry_of(entry->child, handler);
            if (found != nullptr) return found;
        }
    }
    return nullptr;
}

// The icon that runs handler, or -1.
static int icon_of(CommandProc handler) {
    // Looks through the icon range only. Undo, for example, has a menu entry and a shortcut but no
    // icon, so it gives -1.
    for (int i = kIconLoadRulesObj; i <= kIconQuitObj; ++i)
        if (object_command(i) == handler) return i;
    return -1;
}

// A click gives the clicked object the focus, which would then take every later Enter:
// a click leaves no focus behind, so that Enter is Mutate rules again. The object refuses
// the focus the library offers it again when it sees the button let go, until a key is
// pressed (Tab may then give it the focus). A focus that Tab gave stays after Enter or
// Space pressed its object.
static DIALOG_PLAYER* main_player = nullptr;  // while the main window runs
static volatile int clicked_object = -1;      // the object of the last click's command

static void drop_click_focus(DIALOG* d, int msg) {
    if (msg != MSG_CLICK || main_player == nullptr) return;
    clicked_object = static_cast<int>(d - main_dialog);
    if (main_player->focus_obj == clicked_object)
        offer_focus(main_dialog, -1, &main_player->focus_obj, TRUE);
}

static bool refuses_focus(DIALOG* d) {
    return clicked_object == static_cast<int>(d - main_dialog);
}

static int run_object_command(int msg, DIALOG* d, int result) {
    if (result != D_CLOSE) return result;
    CommandProc command = object_command(static_cast<int>(d - main_dialog));
    result = command != nullptr ? command() : D_O_K;
    if (result != D_CLOSE) {
        object_message(d, MSG_DRAW, 0);
        drop_click_focus(d, msg);
    }
    return result;
}

static int icon_command_proc(int msg, DIALOG* d, int c) {
    if (msg == MSG_WANTFOCUS && refuses_focus(d)) return D_O_K;
    return run_object_command(msg, d, d_icon_proc(msg, d, c));
}

static int button_command_proc(int msg, DIALOG* d, int c) {
    if (msg == MSG_WANTFOCUS && refuses_focus(d)) return D_O_K;
    return run_object_command(msg, d, d_button_proc(msg, d, c));
}

// Enter and Ctrl-M share code 13, which the dialog manager gives to this shortcut before
// the focused object could see it. Enter presses the icon or button that has the focus
// (Tab or an arrow key put it there), as Space does; with no focus, and always for
// Ctrl-M, it runs Mutate rules.
static int enter_key_proc(int msg, DIALOG* d, int c) {
    if (msg == MSG_KEY) {
        const int scancode = c >> 8;
        if (scancode == KEY_ENTER || scancode == KEY_ENTER_PAD) {
            for (DIALOG* focus = main_dialog; focus->proc != nullptr; ++focus) {
                if (focus != d && (focus->flags & D_GOTFOCUS) &&
                    !(focus->flags & (D_HIDDEN | D_DISABLED)))
                    return object_message(focus, MSG_KEY, c);
            }
        }
    }
    return d_keyboard_proc(msg, d, c);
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
static volatile int bar_escaped = 0;      // Esc was pressed while the bar ran
static int escape_x = -1, escape_y = -1;  // where the pointer was when Esc was seen
// The function that gui_mouse_y pointed to before ours took its place. It gives the real position
// and must be set before ours can be called.
static int (*library_mouse_y)() = nullptr;
static int (*library_keyboard_callback)(int key) = nullptr;

static int note_bar_escape(int key) {
    clicked_object = -1;  // a key: the focus is the keyboard's again
    if (bar_running && (key >> 8) == KEY_ESC) bar_escaped = 1;
    return library_keyboard_callback != nullptr ? library_keyboard_callback(key) : key;
}

// Stands in for gui_mouse_y. After Esc it reports the bottom line of the screen for as long as the
// pointer rests. With Esc seen at (100, 8) on a screen 480 lines high, it returns 479 until the
// pointer moves; at (101, 8) it returns 8 again.
static int mouse_y_off_bar_after_escape() {
    const int x = gui_mouse_x();
    const int y = library_mouse_y();
    if (!bar_escaped) return y;
    // A negative escape_x means that no position is noted yet, so the first call after Esc notes
    // it. The keyboard callback only sets the flag and leaves the pointer to this function.
    if (escape_x < 0) {
        escape_x = x;
        escape_y = y;
    } else if (x != escape_x || y != escape_y) {
        bar_escaped = 0;  // the user takes the pointer up again
        escape_x = -1;
        return y;
    }
    // The last line of the screen, which is well away from the bar at the top.
    return SCREEN_H - 1;
}

// Runs both when the bar starts and when it ends, so that an Esc from an earlier run cannot hide
// the pointer from the next one. escape_y needs no reset, as it is read only once escape_x is set.
static void end_bar_escape() {
    bar_escaped = 0;
    escape_x = -1;
}

static int menu_bar_proc(int msg, DIALOG* d, int c) {
    // Put in place here rather than once: the library is started again after outside
    // programs. Both do nothing while the bar does not run.
    if (gui_mouse_y != mouse_y_off_bar_after_escape) {
        library_mouse_y = gui_mouse_y;
        gui_mouse_y = mouse_y_off_bar_after_escape;
    }
    if (keyboard_callback != note_bar_escape) {
        library_keyboard_callback = keyboard_callback;
        keyboard_callback = note_bar_escape;
    }
    if (msg == MSG_GOTMOUSE && !gui_mouse_b()) return D_O_K;  // passing over the bar
    const int result = d_menu_proc(msg, d, c);
    if (msg == MSG_GOTMOUSE || msg == MSG_CLICK || (msg == MSG_XCHAR && (result & D_USED_CHAR))) {
        bar_running = 1;
        end_bar_escape();
    } else if (msg == MSG_LOSTMOUSE || msg == MSG_END) {
        // The ended menu puts back the bar as it was when the menu began: a command run
        // from it may have enabled or disabled a menu meanwhile (m&Utate after a load).
        if (msg == MSG_LOSTMOUSE && bar_running) object_message(d, MSG_DRAW, 0);
        bar_running = 0;
        end_bar_escape();
    }
    return result;
}

// Gives up the processor between cycles, and lets a followed save in on each of them.
static int idle_proc(int msg, DIALOG* d, int c) {
    // The dialog loop sends MSG_IDLE on each cycle; other messages go to d_yield_proc alone.
    if (msg == MSG_IDLE) follow_idle();
    return d_yield_proc(msg, d, c);
}

// ---- start-up -------------------------------------------------------------------

void install_main_window() {
    gui::WindowTables tables{};
    tables.dialog = main_dialog;
    tables.background = kBackground;
    tables.menu_bar = kMenuBar;
    tables.mutate_menu = &menu_bar[kMutateMenu];
    tables.first_icon = kIconLoadRulesObj;
    tables.last_icon = kIconQuitObj;
    tables.rules_button = kRulesButton;
    tables.status_line = kStatusLine;
    for (int c = 0; c < gui::kCommandCount; ++c) {
        CommandProc handler = command_handler(static_cast<gui::Command>(c));
        tables.places[c] = {menu_entry_of(menu_bar, handler), icon_of(handler)};
    }
    tables.places[gui::kSaveMidi].companion = menu_entry_of(menu_bar, midi::save_score_command);
    tables.sound_check = &options_menu[kOptionSound];
    tables.draw_check = &options_menu[kOptionDraw];
    tables.auto_play_check = &options_menu[kOptionAutoPlay];
    tables.follow_check = &options_menu[kOptionFollow];
    gui::install_window_tables(tables);
    help::fill_help_menus(help_menu, help_buttons_menu);
}

// Must run before the window is first drawn, because the table starts with null pictures and
// d_icon_proc draws from dp.
void give_icons_pictures() {
    // In the order of the icons in MainObject, not by any number of their own: entry 0 belongs to
    // kIconLoadRulesObj and entry 13 to kIconQuitObj. A change in either order needs the same
    // change in the other.
    static const int icon_pictures[] = {gui::kIconLoadRules,
                                        gui::kIconMakeProduction,
                                        gui::kIconLoadMakeInterpret,
                                        gui::kIconInterpret,
                                        gui::kIconRemakeInterpret,
                                        gui::kIconReinterpret,
                                        gui::kIconPlay,
                                        gui::kIconMutate,
                                        gui::kIconMutateRemake,
                                        gui::kIconSaveMidi,
                                        gui::kIconSaveRules,
                                        gui::kIconEditFile,
                                        gui::kIconEditMemory,
                                        gui::kIconQuit};
    // The 14 is both the length of icon_pictures and the size of the icon range, and must change
    // with them.
    for (int i = 0; i < 14; ++i) {
        DIALOG& icon = main_dialog[kIconLoadRulesObj + i];
        icon.dp = gui::data_bitmap(icon_pictures[i]);
        // Each icon has three pictures in a row in the data file: normal, disabled, pressed. The
        // library wants the pressed one in dp2 and the disabled one in dp3, so the offsets 2 and 1
        // are crossed on purpose.
        icon.dp2 = gui::data_bitmap(icon_pictures[i] + 2);
        icon.dp3 = gui::data_bitmap(icon_pictures[i] + 1);
    }
}

void centre_main_window() {
    // Shifts all objects by one common offset, so their layout is kept. The window spans 639 by
    // 479, so on a screen of 800 by 600 it moves by 80 and 60.
    centre_dialog(main_dialog);
}

// do_dialog's loop, with its player at hand for the focus.
void run_main_window() {
    gui::name_dialog(main_dialog, "main");
    main_player = init_dialog(main_dialog, -1);
    while (update_dialog(main_player)) {
    }
    shutdown_dialog(main_player);
    main_player = nullptr;
}

}  // namespace app
