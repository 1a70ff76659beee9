// The command line of quarv: options S, D, M, I, Q, G and W (follow files), letters and
// values in any case, -h/--help and -V/--version, and a rule file (or a map file, by its
// extension) to load at start-up.
#pragma once

#include <string>

#include "base/settings.h"
#include "base/usage_page.h"

namespace app {

constexpr long kMaxProductionKilobytes = 2097151;  // the size in bytes must fit an int

struct CommandLine {
    bool ask_graphics_mode = false;  // option G with a value other than 1-5
    bool show_help = false;          // -h or "--help" (any case): print quarv_usage() and end
    bool show_version = false;       // -V or "--version" (any case): print the version, end
    std::string rule_file;           // the operand that is not a map file: loaded at start-up
    // Not empty when an argument is unknown or has a value out of range ("option -S takes
    // ..."): reading stopped there; the program prints it and ends with exit status 2.
    std::string error;
};

// Reads arguments 1..argc-1 in order into settings; later ones override earlier ones.
// Numbers are read like atoi, but one that does not fit its setting is an error, not a
// wrapped value. An operand ending in .ini or .map (any case) is a map file, read at
// start-up as with -IFILE; any other is the rule file. An unknown option, or a second
// rule file, is an error.
CommandLine parse_command_line(int argc, const char* const* argv, base::Settings& settings);

// The options, environment variables and exit statuses of quarv: --help and the manual
// page are both made from them.
base::UsagePage quarv_usage_page();

// What quarv --help prints: the options, several lines ending with a newline.
const char* quarv_usage();

// "quarv 0.7b".
std::string quarv_version_line();

}  // namespace app
