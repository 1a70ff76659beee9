// Running an outside program with the GUI library shut down around it: the screen waits
// in memory, and keyboard, mouse, timer, graphics mode, palette, font and sound come back
// as they were. The program's own state (rules, production, maps, notes) is untouched.
#pragma once

#include <string>

#include "gui/core/run_program.h"

namespace gui {

// Suspends the GUI, runs command as run_program does, brings the GUI and the screen back.
// Returns run_program's result: -1 with the reason in error when it could not start.
int run_outside_gui(const ArgumentVector& command, std::string& error);

}  // namespace gui
