// Numbers are read strictly (the whole value must be the number, in range): a batch run
// with a mistyped option should stop before it spends minutes on the wrong piece.
#include "render/render_options.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "base/version.h"
#include "score/score_musicxml.h"

namespace render {

namespace {

enum class Kind { kFlag, kHelp, kVersion, kText, kInt, kFloat, kSeed, kPlane, kSize };

struct OptionSpec;

// One option with its value as typed.
struct Given {
    const OptionSpec* spec;
    const char* value;  // null for flags
    long number;        // kInt, kSeed, kPlane and kSize
    float real;         // kFloat
};

// An option, described once: the parser, the checks and the usage text all read it.
struct OptionSpec {
    const char* name;      // as typed: "-d" or "--tempo"
    const char* argument;  // the value's name in the usage text, "" for flags
    Kind kind;
    long minimum;       // kInt: smallest accepted value
    long maximum;       // kInt: largest accepted value
    const char* usage;  // the usage line's description; "\n" continues it on the next line
    void (*store)(const Given& given, RenderOptions& o);  // null for kHelp and kVersion
};

constexpr long kMaxKilobytes = INT_MAX / 1024;  // the size is kept in bytes as an int

int number_of(const Given& given) {
    return static_cast<int>(given.number);
}

// In the order of the usage text.
const OptionSpec kOptions[] = {
    {"-o", "FILE", Kind::kText, 0, 0,
     "MIDI file to write (default: RULEFILE with the extension mid)",
     [](const Given& g, RenderOptions& o) { o.midi_file = g.value; }},
    {"-m", "FILE", Kind::kText, 0, 0, "map file to read first",
     [](const Given& g, RenderOptions& o) { o.map_file = g.value; }},
    {"-d", "N", Kind::kInt, 0, INT_MAX, "recursion depth (0 or more) instead of the rule file's",
     [](const Given& g, RenderOptions& o) {
         o.depth_given = true;
         o.depth = number_of(g);
     }},
    {"-a", "DEG", Kind::kFloat, 0, 0, "basic angle in degrees instead of the rule file's",
     [](const Given& g, RenderOptions& o) {
         o.angle_given = true;
         o.angle = g.real;
     }},
    {"-t", "T", Kind::kFloat, 0, 0, "thickness instead of the rule file's",
     [](const Given& g, RenderOptions& o) {
         o.thickness_given = true;
         o.thickness = g.real;
     }},
    {"-s", "SEED", Kind::kSeed, 0, 0, "seed (unsigned 32-bit) for mutation, production and passes",
     [](const Given& g, RenderOptions& o) {
         o.seed_given = true;
         o.seed = static_cast<uint32_t>(g.number);
     }},
    {"-S", "KB", Kind::kInt, 0, kMaxKilobytes,
     "maximum production size in kilobytes (default 2048)",
     [](const Given& g, RenderOptions& o) {
         o.size_given = true;
         o.max_production_kb = number_of(g);
     }},
    {"--tempo", "BPM", Kind::kInt, 1, INT_MAX, "tempo in beats per minute (1 or more)",
     [](const Given& g, RenderOptions& o) { o.tempo = number_of(g); }},
    {"--split", "", Kind::kFlag, 0, 0, "one track per channel and program",
     [](const Given&, RenderOptions& o) { o.split_by_program = true; }},
    {"--no-text", "", Kind::kFlag, 0, 0, "no title line in the MIDI file",
     [](const Given&, RenderOptions& o) { o.no_text = true; }},
    {"--loops", "N", Kind::kInt, 1, INT_MAX, "write the piece N times in a row (1 or more)",
     [](const Given& g, RenderOptions& o) { o.loop_count = number_of(g); }},
    {"--mutate", "N", Kind::kInt, 0, INT_MAX, "mutate the rules N times before the production",
     [](const Given& g, RenderOptions& o) { o.mutations = number_of(g); }},
    {"--save-mutated", "FILE", Kind::kText, 0, 0, "write the (mutated) rules to FILE",
     [](const Given& g, RenderOptions& o) { o.save_mutated = g.value; }},
    {"--production", "FILE", Kind::kText, 0, 0, "write the production to FILE",
     [](const Given& g, RenderOptions& o) { o.production_file = g.value; }},
    {"--make-only", "", Kind::kFlag, 0, 0,
     "stop after the production: no interpretation, no MIDI file",
     [](const Given&, RenderOptions& o) { o.make_only = true; }},
    {"--picture", "FILE", Kind::kText, 0, 0,
     "also draw the path into FILE (.bmp, .pcx, .tga, .png or .svg)",
     [](const Given& g, RenderOptions& o) { o.picture = g.value; }},
    {"--plane", "xy|zy|zx", Kind::kPlane, 0, 0, "the plane the picture shows (default xy)",
     [](const Given& g, RenderOptions& o) { o.plane = number_of(g); }},
    {"--size", "1|2|3|4|8", Kind::kSize, 0, 0,
     "the picture's drawing at full size or a fraction of it",
     [](const Given& g, RenderOptions& o) { o.picture_size = number_of(g); }},
    {"--wav", "FILE", Kind::kText, 0, 0, "also render the MIDI file to FILE as audio",
     [](const Given& g, RenderOptions& o) { o.wav = g.value; }},
    {"--soundfont", "SF2", Kind::kText, 0, 0,
     "the General MIDI SoundFont for --wav (default: QUARVSF2 or\nthe system's)",
     [](const Given& g, RenderOptions& o) { o.soundfont = g.value; }},
    {"--gain", "DB", Kind::kFloat, 0, 0,
     "--wav at a fixed gain of DB decibels on the synthesizer's own\nlevel (default: the "
     "loudest sample at -1 dBFS)",
     [](const Given& g, RenderOptions& o) {
         o.gain_given = true;
         o.gain_db = g.real;
     }},
    {"--play", "", Kind::kFlag, 0, 0,
     "play the MIDI file through the software synthesizer (audio\noutput from QUARVAUDIO, "
     "file:PATH for a WAV file)",
     [](const Given&, RenderOptions& o) { o.play = true; }},
    {"--seq", "CLIENT:PORT", Kind::kText, 0, 0,
     "play it to an ALSA sequencer port instead (implies --play)",
     [](const Given& g, RenderOptions& o) {
         o.seq_port = g.value;
         o.play = true;
     }},
    {"--watch", "", Kind::kFlag, 0, 0,
     "render again on every save of RULEFILE or the map file, until\nCtrl-C; with --play the "
     "piece goes on from where it was",
     [](const Given&, RenderOptions& o) { o.watch = true; }},
    {"--picture-scale", "K", Kind::kInt, 1, 8,
     "bitmap pictures at K times the window's size (1 to 8)",
     [](const Given& g, RenderOptions& o) { o.picture_scale = number_of(g); }},
    {"--variations", "N", Kind::kInt, 1, 100000,
     "render N pieces, seeds S to S+N-1, into --out-dir; --picture\nand --wav then take a "
     "format (png, svg, wav)",
     [](const Given& g, RenderOptions& o) { o.variations = number_of(g); }},
    {"-j", "JOBS", Kind::kInt, 1, 256, "variations rendered at once (default: one per processor)",
     [](const Given& g, RenderOptions& o) { o.jobs = number_of(g); }},
    {"--out-dir", "DIR", Kind::kText, 0, 0,
     "the folder of the variations, their index.csv and sheet.png",
     [](const Given& g, RenderOptions& o) { o.out_dir = g.value; }},
    {"--first", "K", Kind::kInt, 0, 99999, "render the variations from index K on (default 0)",
     [](const Given& g, RenderOptions& o) { o.first = number_of(g); }},
    {"--count", "N", Kind::kInt, 1, 100000, "render N of them (default: to the last)",
     [](const Given& g, RenderOptions& o) { o.count = number_of(g); }},
    {"--humanize-time", "MS", Kind::kInt, 0, 1000,
     "move each note's start by up to MS milliseconds either way\n(0 to 1000, drawn from the seed)",
     [](const Given& g, RenderOptions& o) { o.humanize_time_ms = number_of(g); }},
    {"--humanize-velocity", "N", Kind::kInt, 0, 127,
     "move each note's velocity by up to N either way (0 to 127)",
     [](const Given& g, RenderOptions& o) { o.humanize_velocity = number_of(g); }},
    {"--musicxml", "FILE", Kind::kText, 0, 0,
     "also write the piece as a MusicXML score (.musicxml, or .mxl\ncompressed)",
     [](const Given& g, RenderOptions& o) { o.musicxml = g.value; }},
    {"--grid", "N", Kind::kInt, 0, 128,
     "the score's notes on a grid of 1/N notes: 1, 2, 4 ... 128\n(default 16; 0: the finest, "
     "128ths)",
     [](const Given& g, RenderOptions& o) { o.grid = number_of(g); }},
    {"--meter", "N/D", Kind::kText, 0, 0, "the score's time signature (default 4/4)",
     [](const Given& g, RenderOptions& o) {
         score::ScoreOptions meter;
         if (score::read_meter(g.value, &meter)) {
             o.meter_beats = meter.beats;
             o.meter_beat_type = meter.beat_type;
         } else {
             o.meter_beats = -1;  // told by check_score
         }
     }},
    {"-q", "", Kind::kFlag, 0, 0, "no progress and no seed on standard error",
     [](const Given&, RenderOptions& o) { o.quiet = true; }},
    {"--help", "", Kind::kHelp, 0, 0, "this text", nullptr},
    {"--version", "", Kind::kVersion, 0, 0, "the version", nullptr},
};

const char* const kPlaneNames[] = {"xy", "zy", "zx"};

constexpr size_t kUsageColumn = 21;  // where the descriptions start, after the two-space indent

std::string make_usage() {
    std::string text =
        "usage: quarv-render [options] RULEFILE\n"
        "Makes the production of RULEFILE, interprets it and writes a Standard MIDI File.\n";
    for (const OptionSpec& spec : kOptions) {
        std::string left = spec.name;
        if (*spec.argument != '\0') left = left + " " + spec.argument;
        left.resize(std::max(left.size() + 2, kUsageColumn), ' ');
        text += "  " + left;
        for (const char* c = spec.usage; *c != '\0'; ++c) {
            text += *c;
            if (*c == '\n') text += std::string(2 + kUsageColumn, ' ');
        }
        text += '\n';
    }
    return text;
}

}  // namespace

const char* render_usage() {
    static const std::string usage = make_usage();
    return usage.c_str();
}

std::string render_version_line() {
    return std::string("quarv-render ") + base::kVersion;
}

static const OptionSpec* find_option(const std::string& name) {
    for (const OptionSpec& spec : kOptions)
        if (name == spec.name) return &spec;
    return nullptr;
}

static bool read_long(const char* text, long* value) {
    if (*text == '\0') return false;
    char* end = nullptr;
    errno = 0;
    *value = std::strtol(text, &end, 10);
    return errno == 0 && *end == '\0';
}

static bool read_float(const char* text, float* value) {
    if (*text == '\0') return false;
    char* end = nullptr;
    double number = std::strtod(text, &end);
    if (*end != '\0' || !std::isfinite(static_cast<float>(number))) return false;
    *value = static_cast<float>(number);
    return true;
}

// Decimal digits only: strtoul would take a sign and wrap a minus around.
static bool read_seed(const char* text, long* value) {
    if (*text == '\0' || std::strspn(text, "0123456789") != std::strlen(text)) return false;
    char* end = nullptr;
    errno = 0;
    unsigned long long number = std::strtoull(text, &end, 10);
    if (errno != 0 || number > UINT32_MAX) return false;
    *value = static_cast<long>(number);
    return true;
}

static std::string describe_int_range(const OptionSpec& spec) {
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
            for (long plane = 0; plane < 3; ++plane)
                if (std::strcmp(value, kPlaneNames[plane]) == 0) {
                    given->number = plane;
                    return true;
                }
            *error = std::string(spec.name) + " takes xy, zy or zx, not '" + value + "'";
            return false;
        case Kind::kSize:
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
        default:
            return true;
    }
}

// The grid and the meter are the score's, and take what notation writes.
static bool check_score(const RenderOptions& o, std::string* error) {
    if (o.grid >= 0 && !score::grid_allowed(o.grid)) {
        *error =
            "--grid takes 0, 1, 2, 4, 8, 16, 32, 64 or 128, not '" + std::to_string(o.grid) + "'";
        return false;
    }
    if (o.meter_beats < 0) {
        *error = "--meter takes N/D: N from 1 to 64 and D 1, 2, 4, 8 or 16";
        return false;
    }
    if (o.musicxml.empty() && (o.grid >= 0 || o.meter_beats != 0)) {
        *error = "--grid and --meter go with --musicxml";
        return false;
    }
    if (!o.musicxml.empty() && o.variations > 0) {
        *error = "--musicxml does not go with --variations";
        return false;
    }
    return true;
}

// The options that belong to --variations come with it, and the files it names for one
// piece have no place in a batch.
static bool check_variations(const RenderOptions& o, std::string* error) {
    if (o.variations == 0) {
        if (!o.out_dir.empty() || o.jobs != 0 || o.first != 0 || o.count != -1) {
            *error = "--out-dir, -j, --first and --count go with --variations";
            return false;
        }
        return true;
    }
    if (o.out_dir.empty()) {
        *error = "--variations needs --out-dir DIR";
        return false;
    }
    if (!o.midi_file.empty() || !o.production_file.empty() || !o.save_mutated.empty() ||
        o.make_only) {
        *error =
            "--variations names its own files: -o, --production, --save-mutated and "
            "--make-only do not go with it";
        return false;
    }
    if (o.first >= o.variations) {
        *error = "--first must be below the number of --variations";
        return false;
    }
    return true;
}

ParseOutcome parse_render_options(int argc, const char* const* argv, RenderOptions* options,
                                  std::string* error) {
    int operands = 0;
    bool options_end = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (options_end || arg.size() < 2 || arg[0] != '-') {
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
            size_t equals = arg.find('=');
            if (equals != std::string::npos) {
                name = arg.substr(0, equals);
                attached = argv[i] + equals + 1;
            }
        } else if (arg.size() > 2) {
            name = arg.substr(0, 2);
            attached = argv[i] + 2;
        }
        Given given{find_option(name), nullptr, 0, 0.0f};
        if (given.spec == nullptr) {
            *error = "unknown option " + arg;
            return ParseOutcome::kUsageError;
        }
        const Kind kind = given.spec->kind;
        if (kind == Kind::kFlag || kind == Kind::kHelp || kind == Kind::kVersion) {
            if (attached != nullptr) {
                *error = name + " takes no value";
                return ParseOutcome::kUsageError;
            }
            if (kind == Kind::kHelp) return ParseOutcome::kHelp;
            if (kind == Kind::kVersion) return ParseOutcome::kVersion;
        } else if (attached != nullptr) {
            given.value = attached;
        } else if (i + 1 < argc) {
            given.value = argv[++i];
        } else {
            *error = name + " needs a value";
            return ParseOutcome::kUsageError;
        }
        if (!read_value(&given, error)) return ParseOutcome::kUsageError;
        given.spec->store(given, *options);
    }
    if (operands != 1) {
        *error = operands == 0 ? "no rule file given" : "more than one rule file given";
        return ParseOutcome::kUsageError;
    }
    return check_variations(*options, error) && check_score(*options, error)
               ? ParseOutcome::kRun
               : ParseOutcome::kUsageError;
}

}  // namespace render
