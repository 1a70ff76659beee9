// The main window's tables as the window helpers (gui/window.h) reach them: the main
// window fills this record once at start-up, before its dialog runs.
#pragma once

#include <allegro.h>

#include "gui/window.h"

namespace gui {

struct CommandPlace {
    MENU* entry;                // its menu entry
    int icon;                   // its icon object in the dialog, or -1
    MENU* companion = nullptr;  // a further entry enabled with it (the score beside the MIDI file)
};

struct WindowTables {
    DIALOG* dialog;                      // the main window's dialog
    int background;                      // its background box, which gives the position
    int menu_bar;                        // the menu bar object
    MENU* mutate_menu;                   // the menu bar's "m&Utate" entry
    int first_icon, last_icon;           // the icon panel's objects
    int rules_button;                    // the Rules info button
    int status_line;                     // the status line, drawn by status_line_proc
    CommandPlace places[kCommandCount];  // each command's menu entry and icon
    MENU* sound_check;                   // the Options menu's " Sound" entry
    MENU* draw_check;                    // " Draw"
    MENU* auto_play_check;               // " Auto Play"
    MENU* follow_check;                  // " &Follow files"
};

void install_window_tables(const WindowTables& tables);

// The status line's text and the Rules info button's label: the dialog objects show them.
extern char status_text[80];
extern char rules_label[256];

// The status line object's procedure: the text in the object's colours, no background.
int status_line_proc(int msg, DIALOG* d, int c);

}  // namespace gui
