// The command line of quarv: options S, D, M, I, Q, G and W (follow files), letters and
// values in any case.
#pragma once

#include "base/settings.h"

namespace app {

struct CommandLine {
    bool ask_graphics_mode = false;  // option G with a value other than 1-5
    bool show_help = false;          // "--help" (any case): print quarv_usage() and end
};

// Reads arguments 1..argc-1 in order into settings; later ones override earlier ones.
// Arguments without a leading "-" and unknown letters are ignored.
CommandLine parse_command_line(int argc, const char* const* argv, base::Settings& settings);

// What quarv --help prints: the options, several lines ending with a newline.
const char* quarv_usage();

}  // namespace app
