// The alerts of the program: the library's alert boxes, and a focused variant whose
// default button is chosen, each logged for the tests before it shows.
#include "gui/alerts.h"

#include <allegro.h>

#include "gui/core/alert_log.h"
#include "gui/event_log.h"

namespace gui {

int alert_box(const char* line1, const char* line2, const char* line3, const char* button1,
              const char* button2, const char* button3, int key1, int key2, int key3) {
    log_alert(line1, line2, line3);
    expect_alert(line1);
    // With no third button, key3 is ignored and the result is 1 or 2.
    if (button3 == nullptr) return alert(line1, line2, line3, button1, button2, key1, key2);
    return alert3(line1, line2, line3, button1, button2, button3, key1, key2, key3);
}

enum AlertObject {
    kFrame,
    kLine1,
    kLine2,
    kLine3,
    kButton1,
    kButton2,
    kButton3,
    kEnterKey,
    kYield,
    kAlertCount
};

// Stands in for a null line, so that measuring and drawing have a string to work on.
static char empty_text[] = "";

// Enter answers with the focused button even when the pointer rests on another one (the
// focus follows the pointer): a stray Enter must not pick whatever lies under the mouse.
static int enter_key_proc(int msg, DIALOG* d, int) {
    if (msg == MSG_START) d->flags |= D_INTERNAL;
    return msg == MSG_KEY ? D_CLOSE : D_O_K;
}

// clang-format off
static DIALOG focused_alert[] = {
    /* (proc)          (x) (y) (w) (h) (fg) (bg) (key) (flags) (d1) (d2) (dp) (dp2) (dp3) */
    {d_shadow_box_proc, 0,  0,  0,  0,  0,   0,   0,    0,      0,   0,  nullptr, nullptr, nullptr},
    {d_ctext_proc,      0,  0,  0,  0,  0,   0,   0,    0,      0,   0,  empty_text, nullptr, nullptr},
    {d_ctext_proc,      0,  0,  0,  0,  0,   0,   0,    0,      0,   0,  empty_text, nullptr, nullptr},
    {d_ctext_proc,      0,  0,  0,  0,  0,   0,   0,    0,      0,   0,  empty_text, nullptr, nullptr},
    {d_button_proc,     0,  0,  0,  0,  0,   0,   0,    D_EXIT, 0,   0,  nullptr, nullptr, nullptr},
    {d_button_proc,     0,  0,  0,  0,  0,   0,   0,    D_EXIT, 0,   0,  nullptr, nullptr, nullptr},
    {d_button_proc,     0,  0,  0,  0,  0,   0,   0,    D_EXIT, 0,   0,  nullptr, nullptr, nullptr},
    {enter_key_proc,    0,  0,  0,  0,  0,   0,   13,   0,      0,   0,  nullptr, nullptr, nullptr},
    {d_yield_proc,      0,  0,  0,  0,  0,   0,   0,    0,      0,   0,  nullptr, nullptr, nullptr},
    {nullptr,           0,  0,  0,  0,  0,   0,   0,    0,      0,   0,  nullptr, nullptr, nullptr}};
// clang-format on
static_assert(sizeof focused_alert / sizeof focused_alert[0] == kAlertCount + 1,
              "focused_alert and AlertObject disagree");

int alert_box_focused(const char* line1, const char* line2, const char* line3, const char* button1,
                      const char* button2, const char* button3, int key1, int key2, int key3,
                      int focused) {
    log_alert(line1, line2, line3);
    expect_alert(line1);
    DIALOG* d = focused_alert;
    const char* lines[] = {line1, line2, line3};
    const char* buttons[] = {button1, button2, button3};
    const int keys[] = {key1, key2, key3};
    // The library's measures: a blank's width and the font's height.
    const int blank = text_length(font, " ");
    const int height = text_height(font);
    int widest_line = 0;
    for (int i = 0; i < 3; ++i) {
        d[kLine1 + i].dp = const_cast<char*>(lines[i] != nullptr ? lines[i] : empty_text);
        widest_line = MAX(widest_line, text_length(font, static_cast<char*>(d[kLine1 + i].dp)));
    }
    int button_width = 0;
    for (int i = 0; i < 3; ++i) {
        d[kButton1 + i].dp = const_cast<char*>(buttons[i]);
        d[kButton1 + i].key = keys[i];
        button_width = MAX(button_width, text_length(font, buttons[i]));
    }
    button_width += blank * 3;
    const int width = MAX(widest_line, button_width * 3) + blank * 2;
    d[kFrame].x = d[kFrame].y = 0;
    d[kFrame].w = width;
    d[kFrame].h = height * 8;
    for (int i = 0; i < 3; ++i) {
        d[kLine1 + i].x = width / 2;
        d[kLine1 + i].y = height * (i + 1);
        d[kLine1 + i].h = height;
        d[kButton1 + i].x = width / 2 - button_width * 3 / 2 + button_width * i + blank / 2;
        d[kButton1 + i].y = height * 5;
        d[kButton1 + i].w = button_width - blank;
        d[kButton1 + i].h = height * 2;
    }
    centre_dialog(d);
    set_dialog_color(d, gui_fg_color, gui_bg_color);
    clear_keybuf();
    while (gui_mouse_b()) rest(1);
    const int first = kButton1 + MID(1, focused, 3) - 1;
    int chosen = popup_dialog(d, first);
    if (chosen == kEnterKey) chosen = first;
    if (chosen == kButton1) return 1;
    if (chosen == kButton2) return 2;
    return 3;
}

}  // namespace gui
