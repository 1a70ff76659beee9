#include "gui/gui_hooks.h"

#include <allegro.h>

#include "interp/arithmetic_fault.h"
#include "gui/alerts.h"
#include "base/report.h"

namespace gui {

static void alert_message(const char* text) {
    alert_box(text, nullptr, nullptr, "OK", nullptr, 13, 0);
}

static void alert_fatal(const char* text) {
    alert_box(text, "Exiting..", nullptr, "OK", nullptr, 13, 0);
    allegro_exit();
}

// Polled once per symbol over strings of many megabytes: the keyboard queue is looked at
// on every 256th call only, which still answers Esc within a fraction of a millisecond.
static bool keyboard_or_mouse_stop() {
    static unsigned calls = 0;
    if ((++calls & 255u) != 0) return false;
    if (mouse_b & 2) return true;
    if (keypressed()) return (readkey() >> 8) == KEY_ESC;
    return false;
}

// An arithmetic fault during a pass prints the turtle state on the console: leave the
// graphics mode first so that it can be read.
static void leave_graphics() {
    allegro_exit();
}

void install_gui_hooks() {
    interp::set_fault_leave_hook(leave_graphics);
    base::set_message_hook(alert_message);
    base::set_fatal_hook(alert_fatal);
    base::set_stop_poll(keyboard_or_mouse_stop);
}

}  // namespace gui
