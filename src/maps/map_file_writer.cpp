// Writes the ten maps as a self-documenting map file: map 0 with a comment block before
// every group of values, maps 1 to 9 as bare values after their mapnumber lines.
#include <strings.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "base/random.h"
#include "base/safe_file.h"
#include "base/settings.h"
#include "base/version.h"
#include "maps/map_file.h"
#include "maps/map_model.h"
#include "maps/map_text.h"

namespace maps {

// Writes the maps and the shared settings as parameter=value text through a temporary file.
// write_map_file opens the save, writes a header with tempo, tuning, human touch and seed, then
// map 0 with its comments and the other maps as bare values, and finishes the save last. The order
// counts, since the reader applies a map's values to the map last selected by a mapnumber line.
// The texts built here must keep to what read_map_file accepts.
static const char* const kHeaderComments =
    "# Everything to the right of '#' on a line is ignored.\n"
    "# Each map line is of the form 'parameter=value'.\n"
    "# Including any of these parameter fields is optional.\n"
    "# Letter cases in map files are ignored.\n";

// The lines of these blocks need their leading '#': without it the reader would take the
// transposestack=1 here as a setting.
static const char* const kTransposeStackComments =
    "\n# transposestack is a special stack for transposing the generated\n"
    "# pitches. (L-system symbols T(x) ... T ).\n"
    "# transposestack=1 enables this stack.\n";

static const char* const kFactorStacksComments =
    "\n# factorstacks are special stacks for holding duration and volume\n"
    "# multipliers. (L-system symbols D(x) ... D , and V(x) ... V ).\n"
    "# factorstacks=1 enables these stacks.\n";

static const char* const kSeedComments =
    "\n# randomseed is an (unsigned) integer\n"
    "# To actually use this seed you need to\n"
    "# uncheck 'Random Seed' in the dialog presented\n"
    "# when doing a 'Make' or 'Remake'\n";

static const char* const kMapNumberComments =
    "\n# mapnumber tells which map (0 thru 9) the following\n"
    "# (up to the next mapnumber statement) are supposed to go\n"
    "# into when the file is loaded. mapnumber statements are\n"
    "# necessary to include several maps in a single map file\n";

// Names the reader's variable keywords; the reader also takes ux, uy, uz, dlength, thick and
// nothing, which are not listed. A renamed keyword must change in both places.
static const char* const kVariableComments =
    "\n# pitch, duration, and volume of notes are each determined by\n"
    "# any one of the following L-system variables:\n"
    "# x          - the x coordinate of the turtle's position\n"
    "# y          - the y coordinate of the turtle's position\n"
    "# z          - the z coordinate of the turtle's position\n"
    "# forwardx   - (or 'fx') the x component of the turtle's forward direction\n"
    "# forwardy   - (or 'fy') the y component of the turtle's forward direction\n"
    "# forwardz   - (or 'fz') the z component of the turtle's forward direction\n"
    "# leftx      - (or 'lx') the x component of the turtle's 'left' orientation\n"
    "# lefty      - (or 'ly') the y component of the turtle's 'left' orientation\n"
    "# leftz      - (or 'lz') the z component of the turtle's 'left' orientation\n"
    "# upx        - the x component of the turtle's 'up' orientation\n"
    "# upy        - the y component of the turtle's 'up' orientation\n"
    "# upz        - the z component of the turtle's 'up' orientation\n"
    "# length     - (or 'statelength') the state length of the L-system\n"
    "# drawlength - the 'draw length' (affected by temporary length modifiers)\n"
    "# thickness  - the Lparser line thickness\n";

static const char* const kSpreadComments =
    "\n# pspread, dspread, and vspread are magnifiers for the influence\n"
    "# of the pitch, duration and volume parameters on the notes generated.\n"
    "# Recommended to stay in interval -4.0 to 4.0\n";

static const char* const kScaleComments =
    "\n# 'scale=scalename' tells Quarv what scale to use.\n"
    "# The predefined scale choices are 'Major', 'minor', 'Blue1', 'Penta1',\n"
    "# 'diminished', 'Twelvetone', or 'whole'.\n"
    "# Alternatively, you can give a list of number halfsteps from\n"
    "# starting with the number '1'. For example, a major scale\n"
    "# could be given by: scale=1,3,5,6,8,10,12\n";

static const char* const kScaleFnComments =
    "\n# scalefn is the algorithm used to get the pitches to conform to the\n"
    "# desired musical scale. (see Quarv.txt)\n"
    "# Choices are: slideto, steps, constant, ignore\n";

// Indexed by tm_wday, where 0 is Sunday, and the months below by tm_mon, where 0 is January;
// unlike strftime's names these do not follow the locale.
static const char* const kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The date line in the form asctime gives, with the newline.
static void write_date(std::FILE* file, const std::tm& when) {
    const char* weekday = when.tm_wday >= 0 && when.tm_wday < 7 ? kWeekdays[when.tm_wday] : "???";
    const char* month = when.tm_mon >= 0 && when.tm_mon < 12 ? kMonths[when.tm_mon] : "???";
    // Ends the comment line that write_header opens with '# '. The day is padded with blanks to
    // three places, and tm_year counts from 1900, so 100 prints as 2000.
    std::fprintf(file, "%.3s %.3s%3d %02d:%02d:%02d %d\n", weekday, month, when.tm_mday,
                 when.tm_hour, when.tm_min, when.tm_sec, 1900 + when.tm_year);
}

static bool is_user_scale(const MusicMap& map) {
    // The name decides, not the scale pointer: the reader gives this name to a list of numbers it
    // accepts.
    return strcasecmp(map.scaleName, kUserScaleName) == 0;
}

// A user scale is written as its numbers, which also become the scale dialog's text.
static void write_scale_line(std::FILE* file, const MusicMap& map) {
    std::string line = "scale=";
    if (is_user_scale(map)) {
        const std::string numbers = format_scale(*map.scale);
        std::snprintf(user_scale_text, sizeof user_scale_text, "%s", numbers.c_str());
        // Example for the check below: 255 characters with the trailing blank become 254, a full
        // piece; the newline is then read as a piece of its own and skipped, having no '='.
        line += numbers;
        // A scale as long as the reader's piece of a line would pass it by its trailing
        // blank and read back cut: such a line goes without the blank.
        if (line.size() > static_cast<size_t>(kLinePiece) && line.back() == ' ') line.pop_back();
    } else {
        // The reader compares this word with the scale keywords, so a built-in scale's name
        // without its blanks must equal its keyword, letter case aside. The same holds for the
        // scale function's name below.
        line += without_white_space(map.scaleName);
    }
    std::fprintf(file, "%s\n", line.c_str());
}

static void write_scalefn_line(std::FILE* file, const MusicMap& map) {
    const char* name = scalefn_name(map.scaleFn);
    std::snprintf(scalefn_display, sizeof scalefn_display, "%s", name);
    std::fprintf(file, "%s\n", ("scalefn=" + without_white_space(name)).c_str());
}

// What the reader makes of a decimal: the nearest float.
static float read_back(const char* text) {
    // Must convert as the reader's read_decimal does, through double to float, or the check in
    // decimal_text would prove nothing about the file.
    return static_cast<float>(std::strtod(text, nullptr));
}

// "%f" of shown when the reader gets stored back from it (times factor: the file shows
// a quarter of dmultiplier); else the shortest "%g" that does, which nine digits always
// are. "%f" keeps six decimals: a spread of -0.0000001 would read back as 0.
static std::string decimal_text(float shown, float stored, float factor) {
    char text[64];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(shown));
    // Repeats the reader's arithmetic: a spread is taken as it is, dmultiplier as factor times the
    // absolute value. The comparison is exact.
    auto reads_back = [&](const char* t) {
        const float back = read_back(t);
        return (factor == 1.0f ? back : factor * std::abs(back)) == stored;
    };
    // 0.1 stays 0.100000. A third, printed as 0.333333, reads back as another float and goes
    // through the loop to 0.33333334, at eight digits. Infinity and NaN keep the first text.
    if (!std::isfinite(shown) || reads_back(text)) return text;
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(shown));
        if (reads_back(text)) break;
    }
    return text;
}

static std::string dmultiplier_text(const MusicMap& map) {
    // Shown as a quarter and checked with factor 4: a stored 6.0 gives 1.500000, and 4 * 1.5 is
    // 6.0 again.
    return decimal_text(map.dmultiplier / 4.0f, map.dmultiplier, 4.0f);
}

static void write_spreads(std::FILE* file, const MusicMap& map) {
    std::fprintf(file, "pspread=%s\ndspread=%s\nvspread=%s\n",
                 decimal_text(map.pspread, map.pspread, 1.0f).c_str(),
                 decimal_text(map.dspread, map.dspread, 1.0f).c_str(),
                 decimal_text(map.vspread, map.vspread, 1.0f).c_str());
}

static void write_header(std::FILE* file, const char* path, const char* rule_file, bool mutated,
                         const std::tm& when) {
    const MusicMap& first = music_maps[0];
    std::fprintf(file, "# Quarv v%s map file %s\n# ", base::kVersion, file_name_part(path));
    write_date(file, when);
    const bool has_rules = rule_file != nullptr && *rule_file != '\0';
    std::fprintf(file, "# Current rulefile: %s %s\n",
                 has_rules ? file_name_part(rule_file) : "(none)", mutated ? ": (mutated)" : "");
    std::fputs(kHeaderComments, file);
    std::fprintf(file, "\n# tempo in beats per minute\ntempo=%ld\n", static_cast<long>(tempo));
    // Only a file with a tuning or a human touch has their lines: others stay as they were.
    if (!tuning_files.scale.empty()) {
        std::fprintf(file, "\n# the Scala scale the notes sound in, and its keyboard mapping\n");
        std::fprintf(file, "tuning=%s\n", tuning_files.scale.c_str());
        // Written only inside the tuning block, since the reader uses a keyboard map only together
        // with a tuning line.
        if (!tuning_files.keyboard_map.empty())
            std::fprintf(file, "keyboardmap=%s\n", tuning_files.keyboard_map.c_str());
    }
    if (tuning_files.bend)
        std::fprintf(file,
                     "%s# the tuning written as the nearest key and a pitch bend per note\n"
                     "tuningbend=1\n",
                     tuning_files.scale.empty() ? "\n" : "");
    // One value that is not zero writes both lines, so that reading the file also sets the other
    // to 0.
    if (human_touch.time_ms != 0 || human_touch.velocity != 0)
        std::fprintf(file,
                     "\n# human touch: each note's start moves by up to humanizetime "
                     "milliseconds\n# and its velocity by up to humanizevelocity\n"
                     "humanizetime=%d\nhumanizevelocity=%d\n",
                     human_touch.time_ms, human_touch.velocity);
    std::fputs(kTransposeStackComments, file);
    // Any value but 0 goes out as 1, because the reader's switch takes 1 as on and a 2 would read
    // as off.
    std::fprintf(file, "transposestack=%d\n", first.transposeStack != 0 ? 1 : 0);
    std::fputs(kFactorStacksComments, file);
    std::fprintf(file, "factorstacks=%d\n", first.factorStacks != 0 ? 1 : 0);
    std::fputs(kSeedComments, file);
    std::fprintf(file, "randomseed=%u\n", base::seeds.seed_in_use);
    std::fputs(kMapNumberComments, file);
    // Must come before write_first_map: the reader starts on the current map, so without this line
    // the values that follow would land there.
    std::fprintf(file, "mapnumber=%d\n", 0);
}

// Map 0 with its comments; its assignment lines are written even when empty.
static void write_first_map(std::FILE* file) {
    const MusicMap& map = music_maps[0];
    std::fputs(kVariableComments, file);
    // Blanks are removed because the reader's keywords have none: pitch=forward x becomes
    // pitch=forwardx. An empty assignment gives a blank line, which the reader skips.
    for (const char* line : assignment_lines[0]) {
        std::fprintf(file, "%s\n", without_white_space(line).c_str());
    }
    std::fputs(kSpreadComments, file);
    write_spreads(file, map);
    std::fputs(kScaleComments, file);
    write_scale_line(file, map);
    std::fputs(kScaleFnComments, file);
    write_scalefn_line(file, map);
    std::fprintf(file, "\n# transpose amount\ntranspose=%d\n", map.transpose);
    std::fprintf(file, "\n# duration multiplier\ndmultiplier=%s\n", dmultiplier_text(map).c_str());
}

static void write_other_map(std::FILE* file, int m) {
    const MusicMap& map = music_maps[m];
    std::fprintf(file, "\nmapnumber=%d\n", m);
    for (const char* line : assignment_lines[m]) {
        // A role without an assignment line is left out, and the reader then leaves that variable
        // as it was.
        if (line[0] != '\0') std::fprintf(file, "%s\n", without_white_space(line).c_str());
    }
    write_spreads(file, map);
    write_scale_line(file, map);
    write_scalefn_line(file, map);
    std::fprintf(file, "transpose=%d\n", map.transpose);
    std::fprintf(file, "dmultiplier=%s\n", dmultiplier_text(map).c_str());
}

base::Result write_map_file(const char* path, const char* rule_file, bool mutated,
                            const std::tm* when) {
    base::SafeSave save;
    if (base::begin_save(save, path) != 0)
        return base::failure(std::string("Unable to open file for writing.\n") +
                             base::write_error_text(path, save.error));
    std::FILE* file = save.stream;
    // Declared outside the block below because when may point to it until write_header has used
    // it.
    std::tm now{};
    if (when == nullptr) {
        const std::time_t seconds = std::time(nullptr);
        localtime_r(&seconds, &now);
        when = &now;
    }
    write_header(file, path, rule_file, mutated, *when);
    write_first_map(file);
    for (int m = 1; m < kMapCount; ++m) write_other_map(file, m);
    // The print calls above go unchecked one by one; ferror tells whether the stream met an error
    // in them, and -1 tells end_save that the writing failed.
    if (base::end_save(save, std::ferror(file) ? -1 : 0) != 0)
        return base::failure(base::write_error_text(path, save.error));
    // Reached only when the save has succeeded: after a failure the flag stays as it was, so Quit
    // still knows of unsaved edits, and map_file_in_maps keeps the former path.
    maps::maps_changed = 0;
    base::settings.map_file_in_use = 1;
    std::snprintf(map_file_in_maps, sizeof map_file_in_maps, "%s", path);
    return base::success();
}

}  // namespace maps
