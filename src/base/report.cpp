// The message and fatal-error hooks and their default, standard error.
#include "base/report.h"

#include <climits>
#include <cstdio>
#include <cstdlib>

namespace base {

// Routes messages and fatal errors to replaceable hooks, or to standard error. Stop polling shares
// one countdown with the header's inline functions, which subtract from it and call stop_poll_due
// when it reaches 0.
static MessageHook message_hook = nullptr;
static MessageHook fatal_hook = nullptr;
static StopPoll stop_poll = nullptr;
// Without a hook the countdown starts so high that it never reaches 0.
constexpr long kNeverDue = LONG_MAX;
static long stop_interval = kNeverDue;
long stop_countdown = kNeverDue;

void set_message_hook(MessageHook hook) {
    message_hook = hook;
}

MessageHook message_hook_in_use() {
    return message_hook;
}

void report_message(const char* text) {
    if (message_hook != nullptr)
        message_hook(text);
    else
        std::fprintf(stderr, "%s\n", text);
}

void set_fatal_hook(MessageHook hook) {
    fatal_hook = hook;
}

void fatal_error(const char* text) {
    if (fatal_hook != nullptr)
        fatal_hook(text);
    else
        std::fprintf(stderr, "%s\nExiting..\n", text);
    // Ends the program even if the hook returns, and runs the atexit handlers, which remove
    // temporary files of open saves.
    std::exit(1);
}

void set_stop_poll(StopPoll poll, long interval) {
    stop_poll = poll;
    stop_interval = poll != nullptr && interval > 0 ? interval : kNeverDue;
    stop_countdown = stop_interval;
}

StopPoll stop_poll_in_use() {
    return stop_poll;
}

long stop_poll_interval() {
    return stop_interval;
}

bool stop_poll_due() {
    // Reloaded first: left at 0, the countdown would go negative on the next poll and miss the
    // zero test.
    stop_countdown = stop_interval;
    return stop_poll != nullptr && stop_poll();
}

long take_stop_polls() {
    // With interval 100 and countdown 97, 3 polls have passed.
    const long polls = stop_interval - stop_countdown;
    stop_countdown = stop_interval;
    return polls;
}

}  // namespace base
