// How the core tells the user about things without knowing who the user is: the GUI
// installs hooks that show alerts and poll the keyboard, quarv-render installs hooks
// that print to standard error. With no hook installed messages go to standard error.
#pragma once

namespace base {

using MessageHook = void (*)(const char* text);
using StopPoll = bool (*)();

// A one-line message for the user ("File not found", "Out of string space").
void set_message_hook(MessageHook hook);
MessageHook message_hook_in_use();
void report_message(const char* text);

// A fatal run-time error: the hook shows the text, then the program ends with status 1.
void set_fatal_hook(MessageHook hook);
[[noreturn]] void fatal_error(const char* text);

// Polled once per symbol by the production engine and the interpretation passes:
// true when the user asked to stop (Esc or the right mouse button in the GUI). The hook
// runs on every poll, or on every interval-th one: a hook that only looks at the clock
// now and then keeps the per-symbol cost to a countdown.
void set_stop_poll(StopPoll poll, long interval = 1);
long stop_poll_interval();    // the interval of the hook installed, or a huge one for none
StopPoll stop_poll_in_use();  // the hook installed, or null for none
extern long stop_countdown;   // polls left until the hook runs
bool stop_poll_due();         // restarts the countdown and runs the hook
inline bool stop_requested() {
    return --stop_countdown == 0 && stop_poll_due();
}
// Counts polls as stop_requested() would, when none of them would reach the hook (each
// would be false): true then, else false with nothing counted.
inline bool count_unheard_polls(long polls) {
    if (stop_countdown <= polls) return false;
    stop_countdown -= polls;
    return true;
}

// The polls since the hook last ran, and a fresh count from here (a hook with an
// interval that must know exactly how many symbols were polled).
long take_stop_polls();

}  // namespace base
