// The arithmetic-fault routine: while a pass runs, a floating-point exception signal
// prints the turtle's state on standard output and ends the program.
#pragma once

#include <cstddef>

#include "interp/turtle_state.h"

namespace interp {

// Called first by the routine, e.g. to leave the graphics mode; null for none.
using LeaveHook = void (*)();
void set_fault_leave_hook(LeaveHook hook);

// The fifteen state values after heading, in the form of the state reports:
// "angle=%f,\nx=%f, ..." down to "length=%f, thickness=%f\n".
void format_turtle_state(char* buffer, size_t size, const char* heading, const TurtleState& t);

// Installs the routine for SIGFPE; it reports *turtle as "current state:..." and ends
// the program with exit status 1.
void install_arithmetic_fault(const TurtleState* turtle);

// Restores the default action of SIGFPE.
void remove_arithmetic_fault();

}  // namespace interp
