// Option letters and numbers ignore case; the map file name of option I keeps the case it
// was typed in, since Linux file names are case-sensitive. The sound driver options take
// the library's number or the driver's four-letter id, which is case-insensitive too.
#include "app/core/command_line.h"

#include <strings.h>

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/version.h"
#include "midi/driver_id.h"

namespace app {

// Choices 1 to 5 index the two tables in step, so 3 gives 1024x768. Both branches set the size and
// the ask flag, which lets a later G option fully replace an earlier one: -G followed by -G3 no
// longer asks.
static void apply_graphics_choice(int choice, base::Settings& settings, CommandLine& result) {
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

// Works on an upper-case copy because the argument is const, so -Mflsy is looked up as FLSY. The
// cast to unsigned char is needed since toupper is undefined for negative char values.
static bool driver_value(const char* value, int* driver) {
    std::string upper(value);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return midi::parse_driver_value(upper.c_str(), driver);
}

// Quotes the option as typed, from its first two characters, so arg must have at least two. For
// -sabc the text starts "option -s takes" and ends "not 'abc'".
static std::string bad_value(const char* arg, const char* wanted) {
    return std::string("option ") + std::string(arg, 2) + " takes " + wanted + ", not '" +
           (arg + 2) + "'";
}

// Only the text from the last dot counts: tune.MAP is a map file, tune.map.ls is not, and a name
// without a dot never is.
static bool map_file_name(const char* path) {
    const char* dot = std::strrchr(path, '.');
    return dot != nullptr && (strcasecmp(dot, ".ini") == 0 || strcasecmp(dot, ".map") == 0);
}

// An operand: the map file by its extension, else the rule file; false for a second one.
static bool take_operand(const char* arg, base::Settings& settings, CommandLine& result) {
    // Map files are sorted out first, so they never count towards the one rule file allowed. A
    // second map file simply replaces the first, and a name longer than the settings field is cut
    // to fit.
    if (map_file_name(arg)) {
        settings.map_file_in_use = 1;
        std::snprintf(settings.map_file_name, sizeof settings.map_file_name, "%s", arg);
        return true;
    }
    // An empty rule_file stands for none given yet, so an empty argument does not use up the
    // place.
    if (!result.rule_file.empty()) {
        result.error = "more than one rule file given: " + result.rule_file + " and " + arg;
        return false;
    }
    result.rule_file = arg;
    return true;
}

// Settings are changed as each argument is read and are not put back on an error: with -S64 -X the
// size is already stored when -X is refused. The caller therefore has to look at error before
// relying on the rest of the result.
CommandLine parse_command_line(int argc, const char* const* argv, base::Settings& settings) {
    CommandLine result;
    bool options_end = false;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        // After a lone -- everything is an operand, which is how a rule file whose name starts
        // with a dash can be given.
        if (options_end || arg[0] != '-') {
            if (!take_operand(arg, settings, result)) return result;
            continue;
        }
        if (std::strcmp(arg, "--") == 0) {
            options_end = true;
            continue;
        }
        if (strcasecmp(arg, "--help") == 0) {
            result.show_help = true;
            continue;
        }
        if (strcasecmp(arg, "--version") == 0) {
            result.show_version = true;
            continue;
        }
        // The long words have been handled by now, so what is left here is a single dash or an
        // unknown word with two dashes. Neither has an option letter for the switch.
        if (arg[1] == '\0' || arg[1] == '-') {
            result.error = std::string("unknown option ") + arg;
            return result;
        }
        char option = static_cast<char>(std::toupper(static_cast<unsigned char>(arg[1])));
        const char* value = arg + 2;
        long number = 0;
        switch (option) {
            case 'S':
                // The range is checked in kilobytes, before multiplying: 2097151 * 1024 is
                // 2147482624, which still fits a 32-bit int, while one kilobyte more would give
                // 2147483648 and overflow.
                if (!midi::read_leading_number(value, 0, kMaxProductionKilobytes, &number)) {
                    result.error = bad_value(arg, "kilobytes from 0 to 2097151");
                    return result;
                }
                settings.max_production_size = static_cast<int>(number * 1024);
                break;
            case 'D':
            case 'M':
                // D and M take the same kinds of value and differ only in the setting that
                // receives the result.
                if (!driver_value(value,
                                  option == 'D' ? &settings.digi_driver : &settings.midi_driver)) {
                    result.error =
                        bad_value(arg, "a driver number or four printable ASCII letters");
                    return result;
                }
                break;
            case 'I':
                settings.map_file_in_use = 1;
                // Without a name the one already in settings stays, whether it was there before
                // parsing or came from an earlier argument.
                if (*value != '\0')
                    std::snprintf(settings.map_file_name, sizeof settings.map_file_name, "%s",
                                  value);
                break;
            case 'Q':
                // Order matters, as the drivers are only set to 0 here: -Q -MFLSY leaves the MIDI
                // driver chosen, -MFLSY -Q leaves both at 0.
                settings.digi_driver = 0;
                settings.midi_driver = 0;
                break;
            case 'G':
                // The limits only make the cast to int below lossless. A number such as 7 is no
                // error: it passes here and makes apply_graphics_choice ask for the mode.
                if (!midi::read_leading_number(value, INT_MIN, INT_MAX, &number)) {
                    result.error = bad_value(arg, "a graphics mode from 1 to 5");
                    return result;
                }
                apply_graphics_choice(static_cast<int>(number), settings, result);
                break;
            // W, H and V, like Q, do not look at what follows the letter, so -help works as -h.
            case 'W':
                settings.follow_files = 1;
                break;
            case 'H':
                result.show_help = true;
                break;
            case 'V':
                result.show_version = true;
                break;
            default:
                result.error = std::string("unknown option ") + arg;
                return result;
        }
    }
    return result;
}

// This table is separate from the switch in parse_command_line, and nothing ties the two together:
// a new or changed option has to be entered in both. make_manual formats the same page as the
// manual page and the shell completions, so a change here reaches those too.
base::UsagePage quarv_usage_page() {
    base::UsagePage page;
    page.program = "quarv";
    page.synopsis = "[options] [RULEFILE] [MAPFILE]";
    page.title = "make music from L-systems in a window";
    page.summary =
        "Makes music from L-systems in a window. Option letters and values ignore case; a "
        "value follows its letter without a blank.";
    // Adjacent literals are joined without a separator, so each piece has to carry its own blank
    // at the break.
    page.purpose =
        "quarv opens an 8-bit 640x480 window in which a rule file is loaded, rewritten into "
        "a production string and walked by a three-dimensional turtle whose moves become "
        "MIDI notes: the piece plays in a piano-roll player, is drawn as the turtle's path "
        "and is saved as a Standard MIDI File. quarv-render does the same without a "
        "display.\n\n"
        "A RULEFILE on the command line is loaded at start-up as Load Rules loads it; a "
        "MAPFILE (a name ending in .ini or .map) is read at start-up as with -IMAPFILE. "
        "quarv -W RULEFILE loads the rules and follows every save of them.";
    page.sections.push_back(
        {"Options",
         {{"-SKB", "maximum production size in kilobytes (default 2048)"},
          {"-G1..-G5", "screen of 640x480, 800x600, 1024x768, 1280x1024 or 1600x1200"},
          {"-G", "choose the graphics mode in a dialog"},
          {"-I", "read the map file quarv.ini at start-up; -IFILE reads FILE"},
          {"-Q", "start without sound"},
          {"-MID", "MIDI driver by number or four-letter id (FLSY, ASEQ, CAPT, AMID, DIGI)"},
          {"-DID", "digital sound driver by number or id (0: none, -1: detect)"},
          {"-W", "follow files: load, remake and draw again on every save of the rules or map"},
          {"-h, --help", "print this text and exit"},
          {"-V, --version", "print the version and exit"}}});
    page.sections.push_back(
        {"Environment",
         {{"QUARVDATA",
           "the data file (default: quarv.dat here, else beside the program, "
           "else in the installed share/quarv)"},
          {"QUARVHELP", "the help file (default: help.dat, found as the data file is)"},
          {"QUARVCFG", "the configuration file (default: quarv.cfg)"},
          {"QUARVSF2", "the General MIDI SoundFont of the FLSY driver"},
          {"QUARVAUDIO", "FluidSynth's audio driver; file:PATH writes the audio to a WAV file"},
          {"QUARVGAIN", "the FLSY driver's level in decibels on FluidSynth's own (default 16)"},
          {"QUARVSEQ",
           "the ALSA sequencer port (client:port or name) the ASEQ driver "
           "connects to"},
          {"QUARVMIDILOG", "the file the CAPT driver logs every MIDI message to"},
          {"QUARVLIBDIR", "a folder to open FluidSynth and the ALSA library from"},
          {"QUARVALERTLOG", "a file that gets the text of every alert, for tests"},
          {"QUARVEVENTLOG", "a file that gets a line for every command and window, for tests"},
          {"QUARVSTATUSLOG", "a file that gets every status line, for tests"}}});
    page.sections.push_back({"Exit status",
                             {{"0", "the user quit"},
                              {"1", "no display, no graphics mode, no data file, or a fatal error"},
                              {"2", "a bad command line"}}});
    page.see_also = {"quarv-render(1)"};
    return page;
}

// The text is formatted on the first call and kept in a static string, so the returned pointer
// stays valid after the call and the caller must not free it.
const char* quarv_usage() {
    static const std::string usage = base::format_help(quarv_usage_page());
    return usage.c_str();
}

// Takes the number from base::kVersion, which make_manual also gives to the manual page, so the
// two agree.
std::string quarv_version_line() {
    return std::string("quarv ") + base::kVersion;
}

}  // namespace app
