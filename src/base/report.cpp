#include "base/report.h"

#include <cstdio>
#include <cstdlib>

namespace base {

static MessageHook message_hook = nullptr;
static MessageHook fatal_hook = nullptr;
StopPoll stop_poll = nullptr;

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
    std::exit(1);
}

void set_stop_poll(StopPoll poll) {
    stop_poll = poll;
}

}  // namespace base
