// SIGFPE during a pass. The routine never returns: the state it prints is the only
// trace of what the turtle was doing.
#include "interp/arithmetic_fault.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>

namespace interp {

static LeaveHook leave_hook = nullptr;
static const TurtleState* volatile faulting_turtle = nullptr;

void set_fault_leave_hook(LeaveHook hook) {
    leave_hook = hook;
}

void format_turtle_state(char* buffer, size_t size, const char* heading, const TurtleState& t) {
    std::snprintf(buffer, size,
                  "%sangle=%f,\nx=%f, y=%f, z=%f\n"
                  "fdirection.x=%f, fdirection.y=%f, fdirection.z=%f,\n"
                  "udirection.x=%f, udirection.y=%f, udirection.z=%f,\n"
                  "ldirection.x=%f, ldirection.y=%f, ldirection.z=%f,\n"
                  "length=%f, thickness=%f\n",
                  heading, t.angle, t.x, t.y, t.z, t.fdirection.x, t.fdirection.y, t.fdirection.z,
                  t.udirection.x, t.udirection.y, t.udirection.z, t.ldirection.x, t.ldirection.y,
                  t.ldirection.z, t.length, t.thickness);
}

// A program that died of a fault must not report success: the exit status is 1.
static void arithmetic_fault(int) {
    if (leave_hook != nullptr) leave_hook();
    static char report[2048];
    const TurtleState* turtle = faulting_turtle;
    if (turtle != nullptr) {
        format_turtle_state(report, sizeof report, "current state:\n", *turtle);
        ssize_t ignored = write(STDOUT_FILENO, report, std::strlen(report));
        (void)ignored;
    }
    _exit(1);
}

void install_arithmetic_fault(const TurtleState* turtle) {
    faulting_turtle = turtle;
    std::signal(SIGFPE, arithmetic_fault);
}

void remove_arithmetic_fault() {
    std::signal(SIGFPE, SIG_DFL);
    faulting_turtle = nullptr;
}

}  // namespace interp
