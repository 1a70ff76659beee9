// Numbers are read strictly (the whole value must be the number, in range): a batch run
// with a mistyped option should stop before it spends minutes on the wrong piece.
#include "shell/render_options.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "shell/version.h"

namespace shell {

namespace {

// The kind decides how read_value checks a value and which field of Given receives it; Id then
// decides where store puts it. Several options can therefore share one kind.
enum class Kind { kFlag, kText, kInt, kFloat, kSeed, kPlane, kSize };

// One entry for each row of kOptions. A new option needs an entry here, a row in the table, a case
// in store and its lines in kUsage; nothing ties the usage text to the table.
enum class Id {
    kOutput,
    kMap,
    kDepth,
    kAngle,
    kThickness,
    kSeed,
    kSize,
    kQuiet,
    kTempo,
    kSplit,
    kNoText,
    kLoops,
    kMutate,
    kSaveMutated,
    kProduction,
    kMakeOnly,
    kHelp,
    kVersion,
    kPicture,
    kPlane,
    kPictureSize,
    kWav,
    kSoundfont,
    kGain,
};

struct OptionSpec {
    const char* name;  // as typed: "-d" or "--tempo"
    Id id;
    Kind kind;
    long minimum;  // kInt: smallest accepted value
    long maximum;  // kInt: largest accepted value
};

// 2147483647 / 1024 is 2097151, and 2097151 * 1024 = 2147482624 still fits an int; one kilobyte
// more would give 2147483648, which does not.
constexpr long kMaxKilobytes = INT_MAX / 1024;  // the size is kept in bytes as an int

// The two bounds are read for kInt rows alone, so the other kinds leave them at 0. A maximum of
// INT_MAX means no limit worth naming, and describe_int_range words it as "or more".
const OptionSpec kOptions[] = {
    {"-o", Id::kOutput, Kind::kText, 0, 0},
    {"-m", Id::kMap, Kind::kText, 0, 0},
    {"-d", Id::kDepth, Kind::kInt, 0, INT_MAX},
    {"-a", Id::kAngle, Kind::kFloat, 0, 0},
    {"-t", Id::kThickness, Kind::kFloat, 0, 0},
    {"-s", Id::kSeed, Kind::kSeed, 0, 0},
    {"-S", Id::kSize, Kind::kInt, 0, kMaxKilobytes},
    {"-q", Id::kQuiet, Kind::kFlag, 0, 0},
    {"--tempo", Id::kTempo, Kind::kInt, 1, INT_MAX},
    {"--split", Id::kSplit, Kind::kFlag, 0, 0},
    {"--no-text", Id::kNoText, Kind::kFlag, 0, 0},
    {"--loops", Id::kLoops, Kind::kInt, 1, INT_MAX},
    {"--mutate", Id::kMutate, Kind::kInt, 0, INT_MAX},
    {"--save-mutated", Id::kSaveMutated, Kind::kText, 0, 0},
    {"--production", Id::kProduction, Kind::kText, 0, 0},
    {"--make-only", Id::kMakeOnly, Kind::kFlag, 0, 0},
    {"--help", Id::kHelp, Kind::kFlag, 0, 0},
    {"--version", Id::kVersion, Kind::kFlag, 0, 0},
    {"--picture", Id::kPicture, Kind::kText, 0, 0},
    {"--plane", Id::kPlane, Kind::kPlane, 0, 0},
    {"--size", Id::kPictureSize, Kind::kSize, 0, 0},
    {"--wav", Id::kWav, Kind::kText, 0, 0},
    {"--soundfont", Id::kSoundfont, Kind::kText, 0, 0},
    {"--gain", Id::kGain, Kind::kFloat, 0, 0},
};

// The index in this list is the number stored as the plane (xy 0, zy 1, zx 2), and the main
// program casts it to draw::Plane. Reordering the names would draw the wrong plane without any
// error.
const char* const kPlaneNames[] = {"xy", "zy", "zx"};

// One option with its value as typed.
struct Given {
    const OptionSpec* spec;
    // Points into argv, not to a copy.
    const char* value;  // null for flags
    // Also holds the plane's index for kPlane and the chosen divisor for kSize.
    long number;        // kInt and kSeed
    float real;         // kFloat
};

}  // namespace

static const char kUsage[] =
    "usage: quarv-render [options] RULEFILE\n"
    "Makes the production of RULEFILE, interprets it and writes a Standard MIDI File.\n"
    "  -o FILE              MIDI file to write (default: RULEFILE with the extension mid)\n"
    "  -m FILE              map file to read first\n"
    "  -d N                 recursion depth (0 or more) instead of the rule file's\n"
    "  -a DEG               basic angle in degrees instead of the rule file's\n"
    "  -t T                 thickness instead of the rule file's\n"
    "  -s SEED              seed (unsigned 32-bit) for mutation, production and passes\n"
    "  -S KB                maximum production size in kilobytes (default 2048)\n"
    "  --tempo BPM          tempo in beats per minute (1 or more)\n"
    "  --split              one track per channel and program\n"
    "  --no-text            no title line in the MIDI file\n"
    "  --loops N            write the piece N times in a row (1 or more)\n"
    "  --mutate N           mutate the rules N times before the production\n"
    "  --save-mutated FILE  write the (mutated) rules to FILE\n"
    "  --production FILE    write the production to FILE\n"
    "  --make-only          stop after the production: no interpretation, no MIDI file\n"
    "  --picture FILE       also draw the path into FILE (.bmp, .pcx, .tga or .png)\n"
    "  --plane xy|zy|zx     the plane the picture shows (default xy)\n"
    "  --size 1|2|3|4|8     the picture's drawing at full size or a fraction of it\n"
    "  --wav FILE           also render the MIDI file to FILE as audio\n"
    "  --soundfont SF2      the General MIDI SoundFont for --wav (default: QUARVSF2 or\n"
    "                       the system's)\n"
    "  --gain DB            --wav at a fixed gain of DB decibels on the synthesizer's own\n"
    "                       level (default: the loudest sample at -1 dBFS)\n"
    "  -q                   no progress and no seed on standard error\n"
    "  --help               this text\n"
    "  --version            the version\n";

const char* render_usage() {
    return kUsage;
}

std::string render_version_line() {
    return std::string("quarv-render ") + kVersion;
}

// Names match exactly and by case: "-s" is the seed and "-S" the size, and a shortened long name
// such as "--temp" is unknown.
static const OptionSpec* find_option(const std::string& name) {
    for (const OptionSpec& spec : kOptions)
        if (name == spec.name) return &spec;
    return nullptr;
}

static bool read_long(const char* text, long* value) {
    // strtol turns an empty text into 0 with end on the terminator, which would pass the test
    // below as a valid number; "--loops=" has to fail instead.
    if (*text == '\0') return false;
    char* end = nullptr;
    // strtol reports overflow through errno but does not clear it on success, so a value left by
    // an earlier call would look like a failure.
    errno = 0;
    *value = std::strtol(text, &end, 10);
    // end must have reached the terminator: "12x" stops at the x and is refused, although strtol
    // did read 12.
    return errno == 0 && *end == '\0';
}

static bool read_float(const char* text, float* value) {
    if (*text == '\0') return false;
    char* end = nullptr;
    // errno is not needed here: a double that overflows comes back infinite and fails the test
    // below, while a value too small to represent is taken as zero or nearly so.
    double number = std::strtod(text, &end);
    // Finiteness is tested after narrowing, because 1e39 is a finite double but infinite as a
    // float. The same test refuses "inf" and "nan", which strtod accepts.
    if (*end != '\0' || !std::isfinite(static_cast<float>(number))) return false;
    *value = static_cast<float>(number);
    return true;
}

// Decimal digits only: strtoul would take a sign and wrap a minus around.
static bool read_seed(const char* text, long* value) {
    // strspn counts the leading digits, so it equals the length only if nothing else is in the
    // text; spaces, signs and "0x" all fail here.
    if (*text == '\0' || std::strspn(text, "0123456789") != std::strlen(text)) return false;
    char* end = nullptr;
    errno = 0;
    // Read in at least 64 bits, so 4294967296 arrives intact and fails the comparison with
    // UINT32_MAX; a text too long even for this type sets errno.
    unsigned long long number = std::strtoull(text, &end, 10);
    if (errno != 0 || number > UINT32_MAX) return false;
    *value = static_cast<long>(number);
    return true;
}

static std::string describe_int_range(const OptionSpec& spec) {
    // "--tempo" gives "a whole number of 1 or more", "-S" gives "a whole number from 0 to
    // 2097151".
    if (spec.maximum == INT_MAX)
        return "a whole number of " + std::to_string(spec.minimum) + " or more";
    return "a whole number from " + std::to_string(spec.minimum) + " to " +
           std::to_string(spec.maximum);
}

// Checks the value of one option; on failure *error says what the option wants.
static bool read_value(Given* given, std::string* error) {
    const OptionSpec& spec = *given->spec;
    const char* value = given->value;
    switch (spec.kind) {
        case Kind::kText:
            // Only an empty name is refused; whether the file exists or can be written is not
            // looked at here.
            if (*value != '\0') return true;
            *error = std::string(spec.name) + " needs a file name";
            return false;
        case Kind::kInt:
            if (read_long(value, &given->number) && given->number >= spec.minimum &&
                given->number <= spec.maximum)
                return true;
            *error = std::string(spec.name) + " takes " + describe_int_range(spec) + ", not '" +
                     value + "'";
            return false;
        case Kind::kFloat:
            if (read_float(value, &given->real)) return true;
            *error = std::string(spec.name) + " takes a number, not '" + value + "'";
            return false;
        case Kind::kPlane:
            // The names are compared by case and in this order only, so "XY" and "yx" are errors.
            for (long plane = 0; plane < 3; ++plane)
                if (std::strcmp(value, kPlaneNames[plane]) == 0) {
                    given->number = plane;
                    return true;
                }
            *error = std::string(spec.name) + " takes xy, zy or zx, not '" + value + "'";
            return false;
        case Kind::kSize:
            // 5, 6 and 7 lie between accepted values, so a plain minimum and maximum in the table
            // could not express this set.
            if (read_long(value, &given->number) &&
                (given->number == 8 || (given->number >= 1 && given->number <= 4)))
                return true;
            *error = std::string(spec.name) + " takes 1, 2, 3, 4 or 8, not '" + value + "'";
            return false;
        case Kind::kSeed:
            if (read_seed(value, &given->number)) return true;
            *error =
                std::string(spec.name) + " takes a seed from 0 to 4294967295, not '" + value + "'";
            return false;
        // Reached by flags, whose value pointer is null; they must not fall into a case that reads
        // it.
        default:
            return true;
    }
}

// Copies a value that read_value has accepted into its option field. Nothing is checked again, and
// a repeated option overwrites the earlier one: "-d 3 -d 5" leaves a depth of 5.
static void store(const Given& given, RenderOptions* o) {
    // Loses nothing for the kInt, plane and size kinds, whose accepted values fit an int. A seed
    // can exceed INT_MAX, so its case goes back to given.number.
    const int number = static_cast<int>(given.number);
    switch (given.spec->id) {
        case Id::kOutput:
            o->midi_file = given.value;
            break;
        case Id::kMap:
            o->map_file = given.value;
            break;
        case Id::kDepth:
            // The separate flag is needed because 0 is a valid depth and cannot stand for "use the
            // rule file's". Angle, thickness, seed, size and gain carry one as well.
            o->depth_given = true;
            o->depth = number;
            break;
        case Id::kAngle:
            o->angle_given = true;
            o->angle = given.real;
            break;
        case Id::kThickness:
            o->thickness_given = true;
            o->thickness = given.real;
            break;
        case Id::kSeed:
            o->seed_given = true;
            o->seed = static_cast<uint32_t>(given.number);
            break;
        case Id::kSize:
            o->size_given = true;
            o->max_production_kb = number;
            break;
        case Id::kQuiet:
            o->quiet = true;
            break;
        case Id::kTempo:
            o->tempo = number;
            break;
        case Id::kSplit:
            o->split_by_program = true;
            break;
        case Id::kNoText:
            o->no_text = true;
            break;
        case Id::kLoops:
            o->loop_count = number;
            break;
        case Id::kMutate:
            o->mutations = number;
            break;
        case Id::kSaveMutated:
            o->save_mutated = given.value;
            break;
        case Id::kProduction:
            o->production_file = given.value;
            break;
        case Id::kMakeOnly:
            o->make_only = true;
            break;
        case Id::kPicture:
            o->picture = given.value;
            break;
        case Id::kPlane:
            o->plane = number;
            break;
        case Id::kPictureSize:
            o->picture_size = number;
            break;
        case Id::kWav:
            o->wav = given.value;
            break;
        case Id::kSoundfont:
            o->soundfont = given.value;
            break;
        case Id::kGain:
            o->gain_given = true;
            o->gain_db = given.real;
            break;
        // parse_render_options returns on these two before it gets here; they are listed so that
        // the switch names each Id.
        case Id::kHelp:
        case Id::kVersion:
            break;
    }
}

// Walks the arguments once, from left to right, storing as it goes. An outcome other than kRun can
// therefore leave *options partly filled, and *error is set only with kUsageError.
ParseOutcome parse_render_options(int argc, const char* const* argv, RenderOptions* options,
                                  std::string* error) {
    int operands = 0;
    bool options_end = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // A lone "-" is too short to be an option and counts as an operand, as does anything after
        // "--", which allows a rule file whose name begins with a dash.
        if (options_end || arg.size() < 2 || arg[0] != '-') {
            // Only the first operand is kept, but the count goes on. The complaint about a second
            // one waits until the loop ends, so a later --help still wins.
            if (++operands == 1) options->rule_file = arg;
            continue;
        }
        if (arg == "--") {
            options_end = true;
            continue;
        }
        // --name=value, -xVALUE or a name whose value is the next argument.
        std::string name = arg;
        const char* attached = nullptr;
        if (arg[1] == '-') {
            // The first equals sign splits the argument, so the value may contain more of them:
            // "--wav=a=b.wav" gives the name "--wav" and the value "a=b.wav".
            size_t equals = arg.find('=');
            if (equals != std::string::npos) {
                name = arg.substr(0, equals);
                attached = argv[i] + equals + 1;
            }
        } else if (arg.size() > 2) {
            // A short option is one letter and the rest is its value: "-d5" is depth 5. Flags
            // cannot be bundled, since "-qd" reads as -q with the value "d" and is refused below.
            name = arg.substr(0, 2);
            attached = argv[i] + 2;
        }
        Given given{find_option(name), nullptr, 0, 0.0f};
        if (given.spec == nullptr) {
            *error = "unknown option " + arg;
            return ParseOutcome::kUsageError;
        }
        if (given.spec->kind == Kind::kFlag) {
            if (attached != nullptr) {
                *error = name + " takes no value";
                return ParseOutcome::kUsageError;
            }
            // Answered on the spot: no rule file is needed and later arguments go unread, but a
            // mistake further left has already ended the parse with an error.
            if (given.spec->id == Id::kHelp) return ParseOutcome::kHelp;
            if (given.spec->id == Id::kVersion) return ParseOutcome::kVersion;
        } else if (attached != nullptr) {
            given.value = attached;
        } else if (i + 1 < argc) {
            // The next argument is taken whatever it looks like, so "-a -30" is an angle of -30.
            // Advancing i keeps the loop from reading it again as an option or operand.
            given.value = argv[++i];
        } else {
            *error = name + " needs a value";
            return ParseOutcome::kUsageError;
        }
        // The check comes before the store, so a refused value does not reach *options.
        if (!read_value(&given, error)) return ParseOutcome::kUsageError;
        store(given, options);
    }
    if (operands != 1) {
        *error = operands == 0 ? "no rule file given" : "more than one rule file given";
        return ParseOutcome::kUsageError;
    }
    return ParseOutcome::kRun;
}

}  // namespace shell
