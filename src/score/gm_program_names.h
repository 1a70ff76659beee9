// The names of the 128 General MIDI programs, for parts and tracks that say which
// instrument plays them.
#pragma once

#include <string>

namespace score {

// "Acoustic Grand Piano" for program 0 ... "Gunshot" for 127; "Program N" (N from 1) for
// numbers past the table.
std::string gm_program_name(int program);

}  // namespace score
