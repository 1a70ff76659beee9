// The topic window: a box sized per topic with a scrolling text box and a close button.
// Each showing loads the help file afresh and unloads it when the window closes.
#include <allegro.h>

#include <cstdlib>
#include <string>

#include "gui/alerts.h"
#include "help/gui/help_commands.h"
#include "help/gui/help_window.h"
#include "help/help_file.h"

namespace help {

enum TopicObject { kTopicBox, kTopicText, kTopicClose, kTopicObjectCount };

// clang-format off
static DIALOG topic_dialog[] = {
    /* (proc)         (x) (y) (w) (h) (fg) (bg) (key) (flags) (d1) (d2) (dp) (dp2) (dp3) */
    {d_box_proc,       0,  0,  0,  0, 255, 187, 0,    0,      0,   0,   nullptr, nullptr, nullptr},
    {d_textbox_proc,   2, 25,  0,  0, 255, 0,   0,    0,      0,   0,   nullptr, nullptr, nullptr},
    {d_button_proc,    5,  5, 20, 16, 255, 0,   27,   D_EXIT, 0,   0,   (void*)"X", nullptr, nullptr},
    {nullptr,          0,  0,  0,  0, 0,   0,   0,    0,      0,   0,   nullptr, nullptr, nullptr}};
// clang-format on
static_assert(sizeof topic_dialog / sizeof topic_dialog[0] == kTopicObjectCount + 1,
              "topic dialog table and its index list disagree");

int object_count(const DATAFILE* data) {
    int n = 0;
    while (data[n].type != DAT_END) ++n;
    return n;
}

static std::string program_folder() {
    char path[1024];
    get_executable_name(path, sizeof path);
    *get_filename(path) = '\0';
    std::string folder(path);
    if (!folder.empty() && folder.back() == '/') folder.pop_back();
    return folder;
}

// Both buttons answer Enter: there is nothing to choose.
static void tell_unreadable() {
    gui::alert_box("Error reading help.dat", nullptr, nullptr, "Oh well", "Curses!", 13, 13);
}

DATAFILE* load_help_file() {
    for (const std::string& path : help_file_paths(std::getenv("QUARVHELP"), program_folder())) {
        DATAFILE* data = load_datafile(path.c_str());
        if (data != nullptr) return data;
    }
    tell_unreadable();
    return nullptr;
}

void run_topic_window(const char* text, int width, int height) {
    // centre_dialog moved the objects last time: lay the window out afresh.
    topic_dialog[kTopicBox].x = 0;
    topic_dialog[kTopicBox].y = 0;
    topic_dialog[kTopicBox].w = width;
    topic_dialog[kTopicBox].h = height;
    DIALOG& box = topic_dialog[kTopicText];
    box.x = 2;
    box.y = 25;
    box.w = width - 4;
    box.h = height - 27;
    box.dp = const_cast<char*>(text);
    box.d1 = 0;  // line count: the text box measures it when it starts
    box.d2 = 0;  // scrolled to the top
    topic_dialog[kTopicClose].x = 5;
    topic_dialog[kTopicClose].y = 5;
    centre_dialog(topic_dialog);
    popup_dialog(topic_dialog, kTopicBox);
}

void show_topic(int index, int width, int height) {
    DATAFILE* data = load_help_file();
    if (data == nullptr) return;
    // A file without this topic cannot be shown: treat it as unreadable, not read past it.
    if (index < 0 || index >= object_count(data) || data[index].type != DAT_DATA) {
        unload_datafile(data);
        tell_unreadable();
        return;
    }
    FONT* kept_font = font;
    if (object_count(data) > kHelpFont && data[kHelpFont].type == DAT_FONT)
        font = static_cast<FONT*>(data[kHelpFont].dat);

    // The object's last byte is its terminator's place.
    char* topic = static_cast<char*>(data[index].dat);
    long size = data[index].size;
    if (size > 0) topic[size - 1] = '\0';
    const char* shown = size > 0 ? topic : "";

    char* credits = nullptr;
    if (index == kCreditsTopic) {
        size_t credits_size = static_cast<size_t>(size) + 256;
        credits = static_cast<char*>(std::malloc(credits_size));
        // Without memory for it the topic shows without the version line.
        if (credits != nullptr) {
            compose_credits(shown, credits, credits_size);
            shown = credits;
        }
    }

    run_topic_window(shown, width, height);

    unload_datafile(data);
    std::free(credits);
    font = kept_font;
}

}  // namespace help
