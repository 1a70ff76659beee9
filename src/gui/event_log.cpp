// The dialog engine polls gui_mouse_b on every round of update_dialog, after the dialog
// has been drawn, so a wrapper around it sees the active dialog or menu change at the
// moment the new one can take keys. The line names the dialog by its first texts.
//
// The same poll tells when the input sent so far has been dealt with. An "input" line
// gives the keys that have entered the buffer, the buttons and the pointer position once
// the program has read and acted on them: the buffer was empty, and the state stayed
// the same over two polls of one dialog or menu, 2 ms or more apart (a key counted as it
// enters the buffer has then surely been put there and read, and a whole round of the
// dialog loop, drawing included, has run on it). The line ends with the number of times
// the active dialog or menu has changed, so that a test can tell the input's dialog from
// the one it opened. A "press" line comes at once when a
// button goes down, since some objects follow a held button without polling.
#include "gui/event_log.h"

#include <allegro.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace gui {

static int (*library_mouse_b)(void) = nullptr;
static const DIALOG* logged_dialog = nullptr;
static const MENU* logged_menu = nullptr;
static std::FILE* log_file = nullptr;
static const void* named_dialog = nullptr;
static std::string dialog_name;
static std::string alert_line;
static bool alert_expected = false;

// Keys that entered the buffer (counted on the library's input thread); the state seen
// at the last poll, since when, and the state last written.
static std::atomic<int> keys_entered{0};
static int (*library_keyboard_callback)(int key) = nullptr;
static std::thread::id loop_thread;
struct InputState {
    int keys = 0, buttons = 0, x = -1, y = -1;
    const void* dialog = nullptr;
    const void* menu = nullptr;
    bool operator==(const InputState& o) const {
        return keys == o.keys && buttons == o.buttons && x == o.x && y == o.y &&
               dialog == o.dialog && menu == o.menu;
    }
};
static InputState seen_state, logged_state;
static bool seen_valid = false;
static int seen_since_ms = 0;
static int logged_buttons = 0;
static int dialog_changes = 0;

static int count_key(int key) {
    const int kept = library_keyboard_callback != nullptr ? library_keyboard_callback(key) : key;
    if (kept != 0) keys_entered.fetch_add(1);
    return kept;
}

static int read_mouse_b() {
    return mouse_b;
}

static bool shows_text(const DIALOG& object) {
    return object.dp != nullptr && (object.proc == d_text_proc || object.proc == d_ctext_proc ||
                                    object.proc == d_rtext_proc || object.proc == d_button_proc ||
                                    object.proc == d_check_proc || object.proc == d_radio_proc ||
                                    object.proc == d_edit_proc);
}

// The texts of the dialog's first few text objects, "|" between them.
static std::string dialog_label(const DIALOG* dialog) {
    std::string label;
    int texts = 0;
    for (const DIALOG* object = dialog; object->proc != nullptr && texts < 3; ++object) {
        if (!shows_text(*object)) continue;
        if (texts++ > 0) label += '|';
        label += static_cast<const char*>(object->dp);
    }
    return label;
}

static int now_ms() {
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::steady_clock::now().time_since_epoch())
                                .count());
}

static void log_input(int buttons) {
    if ((buttons & ~logged_buttons) != 0) {
        std::fprintf(log_file, "press %d\n", buttons);
        logged_state.buttons =
            -1;  // the state after the press is written, even if it is the one before
    }
    logged_buttons = buttons;
    InputState now;
    now.keys = keys_entered.load();
    if (keypressed()) {
        seen_valid = false;
        return;
    }
    now.buttons = buttons;
    now.x = mouse_x;
    now.y = mouse_y;
    now.dialog = active_dialog;
    now.menu = active_menu;
    const int ms = now_ms();
    if (!seen_valid || !(now == seen_state)) {
        seen_state = now;
        seen_valid = true;
        seen_since_ms = ms;
        return;
    }
    if (ms - seen_since_ms < 2 || now == logged_state) return;
    logged_state = now;
    // What the program drew reaches the display first (the X driver sends it on its own
    // time), so that a screenshot taken on this line shows it.
    vsync();
    std::fprintf(log_file, "input keys=%d mouse=%d at %d,%d in %d\n", now.keys, now.buttons, now.x,
                 now.y, dialog_changes);
}

static int watching_mouse_b() {
    // The library's double-click timer polls the buttons from its own thread: left out.
    if (std::this_thread::get_id() != loop_thread) return library_mouse_b();
    if (active_menu != logged_menu || active_dialog != logged_dialog) ++dialog_changes;
    if (active_menu != logged_menu) {
        logged_menu = active_menu;
        if (active_menu != nullptr && active_menu->text != nullptr)
            std::fprintf(log_file, "menu %s\n", active_menu->text);
    }
    if (active_dialog != logged_dialog) {
        logged_dialog = active_dialog;
        if (active_dialog == nullptr) {
        } else if (active_dialog == named_dialog) {
            std::fprintf(log_file, "dialog %s\n", dialog_name.c_str());
        } else if (alert_expected) {
            alert_expected = false;
            std::fprintf(log_file, "alert %s\n", alert_line.c_str());
        } else {
            std::fprintf(log_file, "dialog %s\n", dialog_label(active_dialog).c_str());
        }
    }
    const int buttons = library_mouse_b();
    log_input(buttons);
    return buttons;
}

void name_dialog(const void* dialog, const char* name) {
    named_dialog = dialog;
    dialog_name = name;
}

void expect_alert(const char* line) {
    if (log_file == nullptr) return;
    alert_line = line != nullptr ? line : "";
    alert_expected = true;
}

void log_window_back() {
    if (log_file == nullptr) return;
    std::fprintf(log_file, "back\n");
    logged_dialog = nullptr;
}

void install_event_log() {
    const char* path = std::getenv("QUARVEVENTLOG");
    if (path == nullptr || *path == '\0' || log_file != nullptr) return;
    log_file = std::fopen(path, "a");
    if (log_file == nullptr) return;
    std::setvbuf(log_file, nullptr, _IOLBF, 0);
    library_mouse_b = gui_mouse_b != nullptr ? gui_mouse_b : read_mouse_b;
    gui_mouse_b = watching_mouse_b;
    loop_thread = std::this_thread::get_id();
    library_keyboard_callback = keyboard_callback;
    keyboard_callback = count_key;
}

}  // namespace gui
