// The window helpers, working on the tables the main window installed.
#include "gui/window.h"

#include <allegro.h>

#include <cstdio>
#include <cstdlib>

#include "base/settings.h"
#include "gui/alerts.h"
#include "gui/file_selector.h"
#include "gui/fit_label.h"
#include "gui/object_flags.h"
#include "gui/window_tables.h"
#include "rules/rule_set.h"

namespace gui {

int save_succeeded = 1;
char status_text[80] = "";
char rules_label[256] = "";

static WindowTables window;
// The status line's place as the table lays it out; the object's width follows its text.
static int status_area_width = 0;

void install_window_tables(const WindowTables& tables) {
    window = tables;
    status_area_width = window.dialog[window.status_line].w;
}

// Only drawing is done here, with textout_ex, which prints an "&" as it stands where d_text_proc
// would take it for a shortcut mark. Other messages go on to d_text_proc.
int status_line_proc(int msg, DIALOG* d, int c) {
    if (msg == MSG_DRAW) {
        textout_ex(screen, font, static_cast<const char*>(d->dp), d->x, d->y, d->fg, d->bg);
        return D_O_K;
    }
    return d_text_proc(msg, d, c);
}

void set_enabled(Command command, bool enabled) {
    const CommandPlace& place = window.places[command];
    if (place.entry != nullptr) set_flag(place.entry->flags, D_DISABLED, !enabled);
    if (place.companion != nullptr) set_flag(place.companion->flags, D_DISABLED, !enabled);
    if (place.icon >= 0) set_flag(window.dialog[place.icon].flags, D_DISABLED, !enabled);
}

void set_mutate_menu_enabled(bool enabled) {
    set_flag(window.mutate_menu->flags, D_DISABLED, !enabled);
    // The menu bar is drawn from the table: show the change at once.
    object_message(&window.dialog[window.menu_bar], MSG_DRAW, 0);
}

void redraw_icon_panel() {
    scare_mouse();
    for (int i = window.first_icon; i <= window.last_icon; ++i)
        object_message(&window.dialog[i], MSG_DRAW, 0);
    unscare_mouse();
}

void show_status(const char* text) {
    DIALOG* d = &window.dialog[window.status_line];
    scare_mouse();
    // The whole place, not only the last text: a window that closed over the main window
    // puts back the pixels it covered, which may show an older, longer text.
    const int width = MAX(status_area_width, text_length(font, status_text));
    rectfill(screen, d->x, d->y, d->x + width - 1, d->y + d->h - 1, 13);
    // Progress texts carry line ends ("\nMaking Production: Level 1\n"); the font has
    // no glyphs for them, so the line shows the printable characters only.
    size_t n = 0;
    for (const char* c = text; *c != '\0' && n + 1 < sizeof status_text; ++c)
        if (static_cast<unsigned char>(*c) >= 32) status_text[n++] = *c;
    status_text[n] = '\0';
    if (const char* log_path = std::getenv("QUARVSTATUSLOG")) {
        if (std::FILE* log = std::fopen(log_path, "a")) {
            std::fprintf(log, "%s\n", status_text);
            std::fclose(log);
        }
    }
    d->w = text_length(font, status_text);
    object_message(d, MSG_DRAW, 0);
    unscare_mouse();
}

void show_saved_status(const char* path) {
    char text[80];
    std::snprintf(text, sizeof text, "Saved %s", get_filename(path));
    show_status(text);
}

void update_rules_button(int background, bool draw) {
    DIALOG* d = &window.dialog[window.rules_button];
    // A label wider than the button would run into the drawing area.
    fit_label(rules_label, sizeof rules_label, rules::rule_set.rule_file_name, d->w - 6);
    // Stored even when nothing is drawn, so rules_button_colour and the next redraw of the button
    // see the new state.
    d->bg = background;
    if (!draw) return;
    scare_mouse();
    object_message(d, MSG_DRAW, 0);
    unscare_mouse();
}

int rules_button_colour() {
    return window.dialog[window.rules_button].bg;
}

int open_file_prompt(const char* title, char* path, const char* filter) {
    for (;;) {
        if (file_selector(title, path, filter) == 0) return 0;
        if (exists(path)) return 1;
        char line[300];
        std::snprintf(line, sizeof line, "Can't find %s", path);
        int choice = alert_box(line, nullptr, nullptr, "OK", "Try again", "Cancel", 13, 't', 27);
        // Only the second button, "Try again", goes round the loop; "OK" and "Cancel" both give up
        // with 0, and path then still holds the name that was not found.
        if (choice != 2) return 0;
    }
}

int window_x() {
    return window.dialog[window.background].x;
}
int window_y() {
    return window.dialog[window.background].y;
}

void update_option_checks() {
    // The setting says "off" and the menu says "Sound", so this test is the reverse of the three
    // below.
    set_flag(window.sound_check->flags, D_SELECTED, base::settings.sound_off == 0);
    set_flag(window.draw_check->flags, D_SELECTED, base::settings.draw != 0);
    set_flag(window.auto_play_check->flags, D_SELECTED, base::settings.auto_play != 0);
    set_flag(window.follow_check->flags, D_SELECTED, base::settings.follow_files != 0);
}

}  // namespace gui
