// The command line of quarv: options S, D, M, I, Q, G and W (follow files), letters and
// values in any case.
#pragma once

#include <string>

#include "base/settings.h"

namespace app {

constexpr long kMaxProductionKilobytes = 2097151;  // the size in bytes must fit an int

struct CommandLine {
    bool ask_graphics_mode = false;  // option G with a value other than 1-5
    bool show_help = false;          // "--help" (any case): print quarv_usage() and end
    // Not empty when an argument has a value out of range ("-S takes ..."): reading
    // stopped there; the program prints it and ends with exit status 2.
    std::string error;
};

// Reads arguments 1..argc-1 in order into settings; later ones override earlier ones.
// Arguments without a leading "-" and unknown letters are ignored. Numbers are read like
// atoi, but one that does not fit its setting is an error, not a wrapped value.
CommandLine parse_command_line(int argc, const char* const* argv, base::Settings& settings);

// What quarv --help prints: the options, several lines ending with a newline.
const char* quarv_usage();

}  // namespace app
