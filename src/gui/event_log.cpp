// The dialog engine polls gui_mouse_b on every round of update_dialog, after the dialog
// has been drawn, so a wrapper around it sees the active dialog or menu change at the
// moment the new one can take keys. The line names the dialog by its first texts.
#include "gui/event_log.h"

#include <allegro.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace gui {

static int (*library_mouse_b)(void) = nullptr;
static const DIALOG* logged_dialog = nullptr;
static const MENU* logged_menu = nullptr;
static std::FILE* log_file = nullptr;
static const void* named_dialog = nullptr;
static std::string dialog_name;
static std::string alert_line;
static bool alert_expected = false;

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

static int watching_mouse_b() {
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
    return library_mouse_b();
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
}

}  // namespace gui
