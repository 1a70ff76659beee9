// Option letters and numbers ignore case; the map file name of option I keeps the case it
// was typed in, since Linux file names are case-sensitive.
#include "shell/command_line.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace shell {

// Turns the program's arguments into settings, walking them once from left to right, so a later
// option overrides an earlier one. The graphics option goes through a table of five screen sizes:
// choice 3 gives 1024 by 768 and needs no question. Any other number sets 640 by 480 and marks the
// mode to be asked for.
static void apply_graphics_choice(int choice, Settings& settings, CommandLine& result) {
    static const int widths[] = {640, 800, 1024, 1280, 1600};
    static const int heights[] = {480, 600, 768, 1024, 1200};
    if (choice >= 1 && choice <= 5) {
        settings.screen_width = widths[choice - 1];
        settings.screen_height = heights[choice - 1];
        result.ask_graphics_mode = false;
    } else {
        settings.screen_width = 640;
        settings.screen_height = 480;
        result.ask_graphics_mode = true;
    }
}

CommandLine parse_command_line(int argc, const char* const* argv, Settings& settings) {
    CommandLine result;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        // Words without a leading "-" and a lone "-" are skipped silently, as unknown letters are
        // below.
        if (arg[0] != '-' || arg[1] == '\0') continue;
        char option = static_cast<char>(std::toupper(static_cast<unsigned char>(arg[1])));
        // The value is the rest of the same argument, and atoi gives 0 when it holds no number:
        // "-S64" sets 64 * 1024 = 65536.
        const char* value = arg + 2;
        int number = std::atoi(value);
        switch (option) {
            case 'S':
                settings.max_production_size = number * 1024;
                break;
            case 'D':
                settings.digi_driver = number;
                break;
            case 'M':
                settings.midi_driver = number;
                break;
            case 'I':
                settings.map_file_in_use = 1;
                // A bare "-I" switches the map file on and keeps the name already set.
                if (*value != '\0')
                    std::snprintf(settings.map_file_name, sizeof settings.map_file_name, "%s",
                                  value);
                break;
            case 'Q':
                settings.digi_driver = 0;
                settings.midi_driver = 0;
                break;
            case 'G':
                apply_graphics_choice(*value == '\0' ? 0 : number, settings, result);
                break;
            default:
                break;
        }
    }
    return result;
}

}  // namespace shell
