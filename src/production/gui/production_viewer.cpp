// The production viewer: the production in a scrolling text box with its title and
// length. Its buttons run their command and come back to the viewer.
#include <allegro.h>

#include <string>

#include "gui/file_selector.h"
#include "gui/focus_frame.h"
#include "production/gui/production_commands.h"
#include "production/gui/production_file_commands.h"
#include "production/production_file.h"
#include "production/production_view.h"
#include "rules/rule_set.h"

namespace production {

static std::string shown_text;
static std::string shown_length;

static int viewer_button_proc(int msg, DIALOG* d, int c);

enum ViewerObject {
    kFrame,
    kTitle,
    kTextBox,
    kRulesInfoButton,
    kSaveButton,
    kCloseButton,
    kLengthText,
    kViewerObjectCount
};

// clang-format off
static DIALOG viewer_dialog[] = {
    /* (proc)            (x)  (y)  (w)  (h) (fg) (bg) (key) (flags) (d1) (d2) (dp) (dp2) (dp3) */
    {d_box_proc,           0,   0, 480, 300, 255, 4,  0,   0,      0,   0, nullptr, nullptr, nullptr},
    {d_text_proc,        200,   2,   0,   0, 255, 4,  0,   0,      0,   0, nullptr, nullptr, nullptr},
    {d_textbox_proc,       0,  15, 480, 255, 255, 4,  0,   0,      0,   0, nullptr, nullptr, nullptr},
    {viewer_button_proc,   5, 280, 100,  16, 255, 4, 'r',  D_EXIT, 0,   0, (void*)"&Rules info", nullptr, nullptr},
    {viewer_button_proc, 120, 280, 130,  16, 255, 4, 's',  D_EXIT, 0,   0, (void*)"&Save Production", nullptr, nullptr},
    {gui::focus_frame_button_proc, 5, 2, 10, 10, 255, 4, 13,   D_EXIT, 0,   0, (void*)"X", nullptr, nullptr},
    {d_text_proc,        300, 280,   0,   0, 255, 4,  0,   0,      0,   0, nullptr, nullptr, nullptr},
    {nullptr,              0,   0,   0,   0,   0, 0,  0,   0,      0,   0, nullptr, nullptr, nullptr}};
// clang-format on
static_assert(sizeof viewer_dialog / sizeof viewer_dialog[0] == kViewerObjectCount + 1,
              "viewer table and its index list disagree");

// Runs the button's command in place of closing the viewer.
static int viewer_button_proc(int msg, DIALOG* d, int c) {
    int result = d_button_proc(msg, d, c);
    if (result != D_CLOSE) return result;
    if (d == &viewer_dialog[kRulesInfoButton])
        rules_info_command();
    else
        save_production_command();
    return D_REDRAW;
}

int view_production_command() {
    shown_text = viewer_text();
    shown_length = length_line();
    viewer_dialog[kTitle].dp = rules::rule_set.production_title;
    viewer_dialog[kTextBox].dp = const_cast<char*>(shown_text.c_str());
    viewer_dialog[kTextBox].d1 = viewer_dialog[kTextBox].d2 = 0;  // from the top
    viewer_dialog[kLengthText].dp = const_cast<char*>(shown_length.c_str());
    centre_dialog(viewer_dialog);
    popup_dialog(viewer_dialog, -1);
    // The copy of a production may be tens of megabytes: give it back.
    std::string().swap(shown_text);
    return D_O_K;
}

int save_production_command() {
    char path[rules::kFileNameSize];
    std::snprintf(path, sizeof path, "%s", rules::rule_set.production_file_name);
    if (gui::save_file_selector("Save production as:", path, "out") == 0) return D_O_K;
    std::snprintf(rules::rule_set.production_file_name, rules::kFileNameSize, "%s", path);
    // A failed save has told the user which file and why (a full disk included); the
    // viewer stays open either way.
    save_production_file(path);
    return D_O_K;
}

}  // namespace production
