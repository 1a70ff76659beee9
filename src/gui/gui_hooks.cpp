// Installs the GUI's versions of the core's hooks: alerts for messages and fatal
// errors, Esc and the right button for the stop poll.
#include "gui/gui_hooks.h"

#include <allegro.h>

#include <string>

#include "base/report.h"
#include "gui/alerts.h"
#include "interp/arithmetic_fault.h"

namespace gui {

// A message of several lines ("Unable to open file for writing." and the file's reason)
// takes one alert line each, up to the alert's three.
static void alert_message(const char* text) {
    std::string lines[3];
    int count = 0;
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c == '\n' && count < 2)
            ++count;
        else
            lines[count] += *c == '\n' ? ' ' : *c;
    }
    alert_box(lines[0].c_str(), count >= 1 ? lines[1].c_str() : nullptr,
              count >= 2 ? lines[2].c_str() : nullptr, "OK", nullptr, 13, 0);
}

static void alert_fatal(const char* text) {
    alert_box(text, "Exiting..", nullptr, "OK", nullptr, 13, 0);
    allegro_exit();
}

// Polled on every 256th symbol over strings of many megabytes (the countdown is the
// caller's), which still answers Esc within a fraction of a millisecond.
constexpr long kSymbolsPerStopPoll = 256;
static bool keyboard_or_mouse_stop() {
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
    base::set_stop_poll(keyboard_or_mouse_stop, kSymbolsPerStopPoll);
}

}  // namespace gui
