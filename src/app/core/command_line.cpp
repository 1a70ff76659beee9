// Option letters and numbers ignore case; the map file name of option I keeps the case it
// was typed in, since Linux file names are case-sensitive. The sound driver options take
// the library's number or the driver's four-letter id, which is case-insensitive too.
#include "app/core/command_line.h"

#include <strings.h>

#include <cctype>
#include <climits>
#include <cstdio>
#include <string>

#include "midi/driver_id.h"

namespace app {

// Turns the program's arguments into settings and a small result for main. Arguments are handled
// in order and written straight into the settings, so a later option overrides an earlier one. The
// first bad value ends the reading with a message, while settings made by earlier arguments stay
// changed.
static void apply_graphics_choice(int choice, base::Settings& settings, CommandLine& result) {
    static const int widths[] = {640, 800, 1024, 1280, 1600};
    static const int heights[] = {480, 600, 768, 1024, 1200};
    // The two tables are read in pairs: choice 3 takes index 2, 1024 by 768. Such a choice also
    // cancels the dialog that an earlier G option asked for.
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

static bool driver_value(const char* value, int* driver) {
    std::string upper(value);
    // The cast to unsigned char matters: toupper is undefined for negative values, which a plain
    // char above 127 can have.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return midi::parse_driver_value(upper.c_str(), driver);
}

// Needs an argument of at least two characters, which the test at the top of the loop ensures. For
// -Sx the text starts "option -S takes" and ends "not 'x'".
static std::string bad_value(const char* arg, const char* wanted) {
    return std::string("option ") + std::string(arg, 2) + " takes " + wanted + ", not '" +
           (arg + 2) + "'";
}

CommandLine parse_command_line(int argc, const char* const* argv, base::Settings& settings) {
    CommandLine result;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        // There is no jump to the next argument here: "--help" goes on to the switch with '-' as
        // its letter and falls to the default case.
        if (strcasecmp(arg, "--help") == 0) result.show_help = true;
        if (arg[0] != '-' || arg[1] == '\0') continue;
        char option = static_cast<char>(std::toupper(static_cast<unsigned char>(arg[1])));
        const char* value = arg + 2;
        long number = 0;
        switch (option) {
            case 'S':
                // The upper limit keeps the product below within an int: 2097151 * 1024 is
                // 2147482624, and one kilobyte more would be 2147483648, just over the largest
                // 32-bit int.
                if (!midi::read_leading_number(value, 0, kMaxProductionKilobytes, &number)) {
                    result.error = bad_value(arg, "kilobytes from 0 to 2097151");
                    return result;
                }
                settings.max_production_size = static_cast<int>(number * 1024);
                break;
            case 'D':
            case 'M':
                if (!driver_value(value,
                                  option == 'D' ? &settings.digi_driver : &settings.midi_driver)) {
                    result.error =
                        bad_value(arg, "a driver number or four printable ASCII letters");
                    return result;
                }
                break;
            case 'I':
                settings.map_file_in_use = 1;
                // A bare -I switches the map file on and keeps the name already in the settings. A
                // longer name than the field holds is cut off.
                if (*value != '\0')
                    std::snprintf(settings.map_file_name, sizeof settings.map_file_name, "%s",
                                  value);
                break;
            case 'Q':
                // Both drivers become 0, but a D or M option further on can still choose one.
                settings.digi_driver = 0;
                settings.midi_driver = 0;
                break;
            case 'G':
                // Any number that fits an int passes: -G9 is no error but opens the mode dialog,
                // through apply_graphics_choice.
                if (!midi::read_leading_number(value, INT_MIN, INT_MAX, &number)) {
                    result.error = bad_value(arg, "a graphics mode from 1 to 5");
                    return result;
                }
                apply_graphics_choice(static_cast<int>(number), settings, result);
                break;
            case 'W':
                settings.follow_files = 1;
                break;
            default:
                break;
        }
    }
    return result;
}

static const char kUsage[] =
    "usage: quarv [options]\n"
    "Makes music from L-systems in a window. Option letters and values ignore case; the\n"
    "value follows its letter without a blank.\n"
    "  -SKB      maximum production size in kilobytes (default 2048)\n"
    "  -G1..-G5  screen of 640x480, 800x600, 1024x768, 1280x1024 or 1600x1200\n"
    "  -G        choose the graphics mode in a dialog\n"
    "  -I        read the map file quarv.ini at start-up; -IFILE reads FILE\n"
    "  -Q        start without sound\n"
    "  -MID      MIDI driver by number or four-letter id (FLSY, ASEQ, CAPT, AMID, DIGI)\n"
    "  -DID      digital sound driver by number or id (0: none, -1: detect)\n"
    "  -W        follow files: load, remake and draw again on every save of the rules or map\n"
    "  --help    this text\n"
    "QUARVDATA, QUARVHELP and QUARVCFG name the data, help and configuration files.\n";

// The text is static, so the caller must not free it.
const char* quarv_usage() {
    return kUsage;
}

}  // namespace app
