// Shows what a pass result asks the user, with the buttons of its kind.
#pragma once

#include "interp/interpret_commands.h"

namespace interp {

// Returns 1 when the user answered "Yes" to a kPlayAnyway alert, else 0.
int show_pass_alert(const PassAlert& alert);

}  // namespace interp
