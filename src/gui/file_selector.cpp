// The file selector dialog: a path field, the listing of the path's directory, the
// places to jump to, OK and Cancel, and the MIDI save options that only the MIDI
// variant shows.
#include "gui/file_selector.h"

#include <allegro.h>
#include <strings.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "gui/alerts.h"
#include "gui/core/drive_list.h"
#include "gui/core/file_list.h"
#include "gui/core/path_rules.h"
#include "gui/event_log.h"
#include "gui/list_selection.h"

namespace gui {

namespace {

// Objects of selector_dialog, defined below its procedures.
enum SelectorObject {
    kFrame,
    kTitle,
    kOk,
    kCancel,
    kPath,
    kFiles,
    kDrives,
    kSplitByProgram,
    kWriteTextInfo,
    kLoops,
    kYield,
    kSelectorObjectCount
};
extern DIALOG selector_dialog[];

// The most characters the path field takes: Linux paths run long, so the whole buffer
// is offered (typed characters are all one byte, see path_edit_proc).
constexpr int kPathChars = kPathSize - 1;
constexpr int kPlainHeight = 160;     // pixels
constexpr int kMidiExtraHeight = 60;  // pixels the MIDI options add below the lists

// State of the selector while it runs: the caller's path buffer and filter, the listing
// of the path's directory and the places offered in the drive list.
char* edited_path = nullptr;
const char* edited_filter = nullptr;
FileList file_list;
std::vector<std::string> drives;
bool out_of_memory = false;

int own_split_by_program = 0;
int own_write_text_info = 1;
int own_loop_count = 1;
MidiSaveOptions midi_options = {&own_split_by_program, &own_write_text_info, &own_loop_count};

char split_label[] = "Split Tracks by Program";
char text_info_label[] = "Write Text Info into File";
char loop_label[32];

}  // namespace

static void wait_for_mouse_release() {
    while (gui_mouse_b()) rest(1);
}

static void redraw_path_field() {
    DIALOG* path = &selector_dialog[kPath];
    path->d2 = static_cast<int>(std::strlen(edited_path));
    object_message(path, MSG_DRAW, 0);
}

// Lists the path's directory anew and shows it with the normalised path. Returns false
// when the list could not get memory: the selector is then to close as cancelled.
static bool rescan() {
    normalise_path(edited_path, kPathSize);
    int result = scan_directory(file_list, edited_path, edited_filter);
    DIALOG* files = &selector_dialog[kFiles];
    files->d1 = 0;
    files->d2 = 0;
    scare_mouse();
    object_message(files, MSG_DRAW, 0);
    redraw_path_field();
    unscare_mouse();
    if (result == -1) alert_ok("Disk error");
    if (result == -2) {
        alert_ok("Not enough memory to list the files");
        out_of_memory = true;
        return false;
    }
    return true;
}

// Enter on the path: a directory is entered and listed, anything else is the answer.
// Returns the dialog manager's code: D_CLOSE to close the dialog, else D_O_K.
static int enter_path() {
    switch (path_enter_action(edited_path)) {
        case EnterAction::kEnterDirectory: {
            size_t length = std::strlen(edited_path);
            if (length + 2 > static_cast<size_t>(kPathSize)) return D_O_K;
            std::strcpy(edited_path + length, "/");
            return rescan() ? D_O_K : D_CLOSE;
        }
        case EnterAction::kRescan:
            return rescan() ? D_O_K : D_CLOSE;
        case EnterAction::kAccept:
            break;
    }
    return D_CLOSE;
}

// The path becomes the listed directory followed by the selected entry, when it fits.
static void take_selected_entry(const DIALOG* files) {
    if (files->d1 < 0 || files->d1 >= static_cast<int>(file_list.entries.size())) return;
    std::string path = file_list.directory + file_list.entries[files->d1];
    if (path.size() + 1 > static_cast<size_t>(kPathSize)) return;
    std::memcpy(edited_path, path.c_str(), path.size() + 1);
}

// A key that the wrapped object turned into D_CLOSE is used up here; telling the dialog
// so keeps it from offering the same key to the object a second time.
static int used_key(int msg, int code) {
    return (msg == MSG_CHAR || msg == MSG_UCHAR) ? code | D_USED_CHAR : code;
}

static char* file_list_getter(int index, int* list_size) {
    if (index < 0) {
        *list_size = static_cast<int>(file_list.entries.size());
        return nullptr;
    }
    return const_cast<char*>(file_list.entries[index].c_str());
}

static char* drive_list_getter(int index, int* list_size) {
    if (index < 0) {
        *list_size = static_cast<int>(drives.size());
        return nullptr;
    }
    return const_cast<char*>(drives[index].c_str());
}

// The path field: takes the printable characters and backspace, leaves other control
// characters to the dialog's shortcuts, and acts on Enter itself.
static int path_edit_proc(int msg, DIALOG* d, int c) {
    if (msg == MSG_CHAR) {
        int ascii = c & 0xff;
        int scancode = c >> 8;
        if (scancode == KEY_ENTER || scancode == KEY_ENTER_PAD || ascii == '\r' || ascii == '\n')
            return used_key(msg, enter_path());
    } else if (msg == MSG_UCHAR) {
        if (!path_char_accepted(c)) return D_O_K;
        // The field counts characters, the buffer bytes: never let it outgrow the buffer.
        if (c != '\b' && std::strlen(edited_path) + 1 >= static_cast<size_t>(kPathSize))
            return D_USED_CHAR;
    }
    return d_edit_proc(msg, d, c);
}

// The file list: moving the selection shows the entry in the path field; a double click
// or Enter acts on it as Enter in the path field would.
static int file_list_proc(int msg, DIALOG* d, int c) {
    int selected = d->d1;
    int result = d_list_proc(msg, d, c);
    if (msg == MSG_DRAW) draw_list_selection(d);
    if (d->d1 != selected) {
        take_selected_entry(d);
        scare_mouse();
        redraw_path_field();
        unscare_mouse();
    }
    if (result & D_CLOSE) {
        take_selected_entry(d);
        result = (result & ~D_CLOSE) | enter_path();
        result = used_key(msg, result);
    }
    return result;
}

// The drive list: a double click or Enter jumps to that place and lists it.
static int drive_list_proc(int msg, DIALOG* d, int c) {
    int result = d_list_proc(msg, d, c);
    if (msg == MSG_DRAW) draw_list_selection(d);
    if (result & D_CLOSE) {
        std::snprintf(edited_path, kPathSize, "%s", drives[d->d1].c_str());
        result &= ~D_CLOSE;
        if (!rescan()) result |= D_CLOSE;
        result = used_key(msg, result);
    }
    return result;
}

static void format_loop_label() {
    int count = *midi_options.loop_count;
    std::snprintf(loop_label, sizeof loop_label, " Save %d Loop%s", count, count > 1 ? "s " : " ");
    selector_dialog[kLoops].w = text_length(font, loop_label);
}

// The counts the loop menu offers, and its entries: a digit key chooses 1 to 9, and 0
// chooses 10; 12, 15 and 20 are reached with the arrows or the mouse.
static const int loop_counts[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 15, 20};
static MENU loop_menu[] = {
    {const_cast<char*>("&1"), nullptr, nullptr, 0, nullptr},
    {const_cast<char*>("&2"), nullptr, nullptr, 0, nullptr},
    {const_cast<char*>("&3"), nullptr, nullptr, 0, nullptr},
    {const_cast<char*>("&4"), nullptr, nullptr, 0, nullptr},
    {const_cast<char*>("&5"), nullptr, nullptr, 0, nullptr},
    {const_cast<char*>("&6"), nullptr, nullptr, 0, nullptr},
    {const_cast<char*>("&7"), nullptr, nullptr, 0, nullptr},
    {const_cast<char*>("&8"), nullptr, nullptr, 0, nullptr},
    {const_cast<char*>("&9"), nullptr, nullptr, 0, nullptr},
    {const_cast<char*>("1&0"), nullptr, nullptr, 0, nullptr},
    {const_cast<char*>("12"), nullptr, nullptr, 0, nullptr},
    {const_cast<char*>("15"), nullptr, nullptr, 0, nullptr},
    {const_cast<char*>("20"), nullptr, nullptr, 0, nullptr},
    {nullptr, nullptr, nullptr, 0, nullptr},
};
static_assert(sizeof loop_counts / sizeof loop_counts[0] + 1 ==
                  sizeof loop_menu / sizeof loop_menu[0],
              "one count per loop menu entry");

// The loop button pops up the loop count menu instead of closing the dialog; a menu
// dismissed without a choice keeps the count.
static int loop_button_proc(int msg, DIALOG* d, int c) {
    int result = d_button_proc(msg, d, c);
    if (!(result & D_CLOSE)) return result;
    int chosen = do_menu(loop_menu, d->x + d->w / 2, d->y);
    if (chosen >= 0) {
        *midi_options.loop_count = loop_counts[chosen];
        format_loop_label();
    }
    return used_key(msg, (result & ~D_CLOSE) | D_REDRAW);
}

namespace {

// clang-format off
DIALOG selector_dialog[] = {
    // (proc)            (x)  (y)  (w)  (h)  (fg) (bg) (key) (flags)            (d1) (d2) (dp) (dp2) (dp3)
    {d_shadow_box_proc,  0,   0,   304, 160, 0,   0,   0,    0,                 0,   0,   nullptr, nullptr, nullptr},
    {d_ctext_proc,       152, 8,   0,   0,   0,   0,   0,    0,                 0,   0,   nullptr, nullptr, nullptr},
    {d_button_proc,      208, 107, 80,  16,  0,   0,   0,    D_EXIT,            0,   0,   const_cast<char*>("OK"), nullptr, nullptr},
    {d_button_proc,      208, 129, 80,  16,  0,   0,   27,   D_EXIT,            0,   0,   const_cast<char*>("Cancel"), nullptr, nullptr},
    {path_edit_proc,     16,  28,  272, 8,   0,   0,   0,    0,                 kPathChars, 0, nullptr, nullptr, nullptr},
    {file_list_proc,     16,  46,  176, 99,  0,   0,   0,    D_EXIT,            0,   0,   reinterpret_cast<void*>(file_list_getter), nullptr, nullptr},
    {drive_list_proc,    208, 46,  80,  51,  0,   0,   0,    D_EXIT,            0,   0,   reinterpret_cast<void*>(drive_list_getter), nullptr, nullptr},
    {d_check_proc,       16,  160, 0,   12,  0,   0,   0,    D_HIDDEN,          1,   0,   split_label, nullptr, nullptr},
    {d_check_proc,       16,  176, 0,   12,  0,   0,   0,    D_HIDDEN,          1,   0,   text_info_label, nullptr, nullptr},
    {loop_button_proc,   16,  192, 0,   16,  0,   0,   0,    D_HIDDEN | D_EXIT, 0,   0,   loop_label, nullptr, nullptr},
    {d_yield_proc,       0,   0,   0,   0,   0,   0,   0,    0,                 0,   0,   nullptr, nullptr, nullptr},
    {nullptr,            0,   0,   0,   0,   0,   0,   0,    0,                 0,   0,   nullptr, nullptr, nullptr},
};
// clang-format on
static_assert(sizeof selector_dialog / sizeof selector_dialog[0] == kSelectorObjectCount + 1,
              "selector_dialog and SelectorObject disagree");

}  // namespace

// Runs the dialog on path and filter. Returns -1 when a file name was accepted, else 0.
static int run_selector(const char* title, char* path, const char* filter) {
    if (path[0] == '\0') {
        if (getcwd(path, kPathSize - 1) == nullptr) path[0] = '\0';
        std::strcat(path, "/");
    }
    clear_keybuf();
    wait_for_mouse_release();

    edited_path = path;
    edited_filter = filter;
    out_of_memory = false;
    normalise_path(path, kPathSize);
    int scanned = scan_directory(file_list, path, filter);
    if (scanned == -2) {
        alert_ok("Not enough memory to list the files");
        return 0;
    }
    if (scanned == -1) alert_ok("Disk error");
    drives = drive_entries(std::getenv("HOME"));

    DIALOG* dialog = selector_dialog;
    dialog[kTitle].dp = const_cast<char*>(title);
    dialog[kPath].dp = path;
    dialog[kPath].d2 = static_cast<int>(std::strlen(path));
    dialog[kFiles].d1 = 0;
    dialog[kFiles].d2 = 0;
    dialog[kDrives].d1 = drive_index_for_path(drives, path);
    dialog[kDrives].d2 = 0;
    set_dialog_color(dialog, gui_fg_color, gui_bg_color);
    // Centred on the frame: the hidden MIDI options must not push the plain dialog up.
    position_dialog(dialog, (SCREEN_W - dialog[kFrame].w) / 2, (SCREEN_H - dialog[kFrame].h) / 2);
    int closer = popup_dialog(dialog, kPath);

    file_list = FileList();
    drives.clear();
    edited_path = nullptr;
    if (out_of_memory || closer == kCancel || closer < 0) return 0;
    normalise_path(path, kPathSize);
    if (!has_file_name(path)) return 0;
    add_default_extension(path, kPathSize, filter);
    return -1;
}

int file_selector(const char* title, char* path, const char* filter) {
    return run_selector(title, path, filter);
}

void set_midi_save_options(const MidiSaveOptions& options) {
    midi_options = options;
}

static void show_midi_options(bool shown) {
    DIALOG* dialog = selector_dialog;
    for (int i : {kSplitByProgram, kWriteTextInfo, kLoops}) {
        if (shown)
            dialog[i].flags &= ~D_HIDDEN;
        else
            dialog[i].flags |= D_HIDDEN;
    }
    dialog[kFrame].h = shown ? kPlainHeight + kMidiExtraHeight : kPlainHeight;
}

static void set_ticked(DIALOG* box, int ticked) {
    if (ticked)
        box->flags |= D_SELECTED;
    else
        box->flags &= ~D_SELECTED;
}

int midi_save_dialog(const char* title, char* path, const char* filter) {
    DIALOG* dialog = selector_dialog;
    dialog[kSplitByProgram].w = text_length(font, split_label) + 20;
    dialog[kWriteTextInfo].w = text_length(font, text_info_label) + 20;
    format_loop_label();
    show_midi_options(true);
    set_ticked(&dialog[kSplitByProgram], *midi_options.split_by_program);
    set_ticked(&dialog[kWriteTextInfo], *midi_options.write_text_info);

    int result = run_selector(title, path, filter);
    if (result != 0) {
        *midi_options.split_by_program = (dialog[kSplitByProgram].flags & D_SELECTED) ? 1 : 0;
        *midi_options.write_text_info = (dialog[kWriteTextInfo].flags & D_SELECTED) ? 1 : 0;
    }
    show_midi_options(false);
    return result;
}

int save_file_selector(const char* title, char* path, const char* filter) {
    bool midi = filter != nullptr && strcasecmp(filter, "mid") == 0;
    // The name first proposed gives a bare typed name its extension, in every round.
    char proposal[kPathSize];
    std::snprintf(proposal, sizeof proposal, "%s", path);
    for (;;) {
        int chosen =
            midi ? midi_save_dialog(title, path, filter) : file_selector(title, path, filter);
        if (chosen == 0) return 0;
        // A name the Load commands would not list is no use; too long a name stays bare.
        add_save_extension(path, kPathSize, filter, proposal);
        if (access(path, F_OK) != 0) return 1;
        char question[kPathSize + 32];
        std::snprintf(question, sizeof question, "%s already exists, overwrite?", path);
        // Enter keeps the file: overwriting it takes y or a click on Yes.
        int answer =
            alert_box_focused(question, nullptr, nullptr, "Yes", "No", "Cancel", 'y', 'n', 27, 2);
        if (answer == 1) return 1;
        if (answer == 3) return 0;
    }
}

}  // namespace gui
