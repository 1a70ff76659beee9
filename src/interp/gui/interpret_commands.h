// The Interpret Production and Re-Interpret (Remap) commands: the two passes with their
// pointers, status texts and alerts, and the hand-over to playback.
#pragma once

namespace interp {

int interpret_production_command();
int reinterpret_command();

}  // namespace interp
