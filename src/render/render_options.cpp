// Numbers are read strictly (the whole value must be the number, in range): a batch run
// with a mistyped option should stop before it spends minutes on the wrong piece.
#include "render/render_options.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "base/safe_file.h"
#include "base/version.h"
#include "score/score_musicxml.h"

namespace render {

namespace {

// The kind decides how a value is treated on its whole way: read_value picks the reader and the
// range test by it, wanted_value the words of the error, option_completion what a shell offers,
// and parse_render_options whether a value is taken at all. A new kind needs a case in each of
// these switches, since a default branch would otherwise take it without a word.
enum class Kind { kFlag, kHelp, kVersion, kText, kInt, kFloat, kSeed, kPlane, kSize };

// Given points to its OptionSpec and OptionSpec::store takes a Given, so one of the two has to be
// declared ahead.
struct OptionSpec;

// One option with its value as typed.
struct Given {
    // Points into kOptions, which lives as long as the program.
    const OptionSpec* spec;
    // Points into argv, either at the next argument or at the part after "=" or after the short
    // letter, so nothing here owns or frees it; a store function that keeps it copies it into a
    // string.
    const char* value;  // null for flags
    long number;        // kInt, kSeed, kPlane and kSize
    float real;         // kFloat
};

// An option, described once: adding an option is one row of kOptions, which the parser,
// the checks, --help, the manual page and the shell completions all read.
struct OptionSpec {
    char letter;           // the short form "-d", or 0 for none
    const char* name;      // the long form without its dashes: "depth"
    const char* argument;  // the value's name in the usage text, "" for flags
    Kind kind;
    // Only read_value's kInt case tests these two bounds. Rows of the other kinds put 0 there,
    // which is no limit: an angle may well be negative.
    long minimum;       // kInt: smallest accepted value
    // INT_MAX stands for no upper limit in the error text: --depth wants "a whole number of 0 or
    // more", while --tempo wants "a whole number from 1 to 60000000".
    long maximum;       // kInt: largest accepted value
    const char* usage;  // what the option does, one paragraph (--help wraps it)
    // Runs after read_value has accepted the value, and has no way to report a failure. An option
    // given twice simply stores twice, so the last value stands.
    void (*store)(const Given& given, RenderOptions& o);  // null for kHelp and kVersion
    bool standard_output = false;                         // kText: "-" writes standard output
    // kText: the files a shell offers, by extension ("mid", "ini|map"); "/" for folders;
    // null for any file.
    const char* extensions = nullptr;
};

// The largest count whose bytes still fit: 2147483647 / 1024 is 2097151, and 2097151 * 1024 =
// 2147482624. One kilobyte more would be 2147483648, just past INT_MAX.
constexpr long kMaxKilobytes = INT_MAX / 1024;  // the size is kept in bytes as an int
// A MIDI file holds 60,000,000 / tempo microseconds a quarter: a faster tempo would be 0.
constexpr long kMaxTempo = 60000000;

// The cast loses nothing for kInt, kPlane and kSize, whose values read_value has already held
// within 0 to INT_MAX. A seed can reach 4294967295, so its row reads given.number itself instead
// of calling this.
int number_of(const Given& given) {
    return static_cast<int>(given.number);
}

// In the order of the usage text.
const OptionSpec kOptions[] = {
    {'o', "output", "FILE", Kind::kText, 0, 0,
     "MIDI file to write (default: RULEFILE with the extension mid; standard output for a RULEFILE "
     "of -); - writes standard output",
     [](const Given& g, RenderOptions& o) { o.midi_file = g.value; }, true, "mid"},
    {'m', "map", "FILE", Kind::kText, 0, 0, "map file to read first",
     [](const Given& g, RenderOptions& o) { o.map_file = g.value; }, false, "ini|map"},
    {'d', "depth", "N", Kind::kInt, 0, INT_MAX,
     "recursion depth (0 or more) instead of the rule file's",
     [](const Given& g, RenderOptions& o) {
         // A depth of 0 is a valid request, so the number alone could not tell "0 asked for" from
         // "not given"; the flag does. --tempo needs no such flag, because its smallest value is 1
         // and 0 is left to mean none.
         o.depth_given = true;
         o.depth = number_of(g);
     }},
    {'a', "angle", "DEG", Kind::kFloat, 0, 0, "basic angle in degrees instead of the rule file's",
     [](const Given& g, RenderOptions& o) {
         o.angle_given = true;
         o.angle = g.real;
     }},
    {'t', "thickness", "T", Kind::kFloat, 0, 0, "thickness instead of the rule file's",
     [](const Given& g, RenderOptions& o) {
         o.thickness_given = true;
         o.thickness = g.real;
     }},
    {'s', "seed", "SEED", Kind::kSeed, 0, 0,
     "seed (unsigned 32-bit) for mutation, production and passes",
     [](const Given& g, RenderOptions& o) {
         // Seed 0 is a seed like the others, hence the separate flag. watch_and_play sets the same
         // pair after its first render, to hold later renders to that seed.
         o.seed_given = true;
         o.seed = static_cast<uint32_t>(g.number);
     }},
    {'S', "max-size", "KB", Kind::kInt, 0, kMaxKilobytes,
     "maximum production size in kilobytes (default 2048)",
     [](const Given& g, RenderOptions& o) {
         o.size_given = true;
         o.max_production_kb = number_of(g);
     }},
    {0, "tempo", "BPM", Kind::kInt, 1, kMaxTempo, "tempo in beats per minute (1 to 60000000)",
     [](const Given& g, RenderOptions& o) { o.tempo = number_of(g); }},
    {0, "split", "", Kind::kFlag, 0, 0, "one track per channel and program",
     [](const Given&, RenderOptions& o) { o.split_by_program = true; }},
    {0, "no-text", "", Kind::kFlag, 0, 0, "no title line in the MIDI file",
     [](const Given&, RenderOptions& o) { o.no_text = true; }},
    {0, "loops", "N", Kind::kInt, 1, INT_MAX, "write the piece N times in a row (1 or more)",
     [](const Given& g, RenderOptions& o) { o.loop_count = number_of(g); }},
    {0, "mutate", "N", Kind::kInt, 0, INT_MAX, "mutate the rules N times before the production",
     [](const Given& g, RenderOptions& o) { o.mutations = number_of(g); }},
    {0, "save-mutated", "FILE", Kind::kText, 0, 0, "write the (mutated) rules to FILE",
     [](const Given& g, RenderOptions& o) { o.save_mutated = g.value; }, false, "l|ls|qv"},
    {0, "production", "FILE", Kind::kText, 0, 0,
     "write the production to FILE (- for standard output)",
     [](const Given& g, RenderOptions& o) { o.production_file = g.value; }, true},
    {0, "make-only", "", Kind::kFlag, 0, 0,
     "stop after the production: no interpretation, no MIDI file",
     [](const Given&, RenderOptions& o) { o.make_only = true; }},
    {0, "picture", "FILE", Kind::kText, 0, 0,
     "also draw the path into FILE (.bmp, .pcx, .tga, .png or .svg)",
     [](const Given& g, RenderOptions& o) { o.picture = g.value; }, false, "png|bmp|pcx|tga|svg"},
    {0, "plane", "xy|zy|zx", Kind::kPlane, 0, 0, "the plane the picture shows (default xy)",
     [](const Given& g, RenderOptions& o) { o.plane = number_of(g); }},
    {0, "size", "1|2|3|4|8", Kind::kSize, 0, 0,
     "the picture's drawing at full size or a fraction of it",
     [](const Given& g, RenderOptions& o) { o.picture_size = number_of(g); }},
    {0, "wav", "FILE", Kind::kText, 0, 0, "also render the MIDI file to FILE as audio",
     [](const Given& g, RenderOptions& o) { o.wav = g.value; }, false, "wav"},
    {0, "soundfont", "SF2", Kind::kText, 0, 0,
     "the General MIDI SoundFont for --wav and --play (default: QUARVSF2, else the system's)",
     [](const Given& g, RenderOptions& o) { o.soundfont = g.value; }, false, "sf2"},
    {0, "gain", "DB", Kind::kFloat, 0, 0,
     "--wav at a fixed gain of DB decibels on the synthesizer's own level (default: the "
     "loudest sample at -1 dBFS)",
     [](const Given& g, RenderOptions& o) {
         // 0 dB is a real gain, so only this flag tells a fixed gain from the default level.
         o.gain_given = true;
         o.gain_db = g.real;
     }},
    {0, "play", "", Kind::kFlag, 0, 0,
     "play the MIDI file through the software synthesizer (audio output from QUARVAUDIO)",
     [](const Given&, RenderOptions& o) { o.play = true; }},
    {0, "seq", "CLIENT:PORT", Kind::kText, 0, 0,
     "play it to an ALSA sequencer port instead (implies --play)",
     [](const Given& g, RenderOptions& o) {
         // Setting play as well is what makes main choose render_live, where the port is handed to
         // the player; the port alone would not start any playing.
         o.seq_port = g.value;
         o.play = true;
     }},
    {0, "watch", "", Kind::kFlag, 0, 0,
     "render again on every save of RULEFILE or the map file, until Ctrl-C; with --play "
     "the piece goes on from where it was",
     [](const Given&, RenderOptions& o) { o.watch = true; }},
    {0, "picture-scale", "K", Kind::kInt, 1, 8,
     "bitmap pictures at K times the window's size (1 to 8)",
     [](const Given& g, RenderOptions& o) { o.picture_scale = number_of(g); }},
    {0, "variations", "N", Kind::kInt, 1, 100000,
     "render N pieces, seeds S to S+N-1, into --out-dir; --picture and --wav then take a "
     "format (png, bmp, pcx, tga, svg; wav)",
     [](const Given& g, RenderOptions& o) { o.variations = number_of(g); }},
    {'j', "jobs", "JOBS", Kind::kInt, 1, 256,
     "variations rendered at once (default: one per processor)",
     [](const Given& g, RenderOptions& o) { o.jobs = number_of(g); }},
    {0, "out-dir", "DIR", Kind::kText, 0, 0,
     "the folder of the variations, their index.csv and sheet.png",
     [](const Given& g, RenderOptions& o) { o.out_dir = g.value; }, false, "/"},
    {0, "first", "K", Kind::kInt, 0, 99999, "render the variations from index K on (default 0)",
     [](const Given& g, RenderOptions& o) { o.first = number_of(g); }},
    {0, "count", "N", Kind::kInt, 1, 100000, "render N of them (default: to the last)",
     [](const Given& g, RenderOptions& o) { o.count = number_of(g); }},
    {0, "humanize-time", "MS", Kind::kInt, 0, 1000,
     "move each note's start by up to MS milliseconds either way (0 to 1000, drawn from the "
     "seed)",
     [](const Given& g, RenderOptions& o) { o.humanize_time_ms = number_of(g); }},
    {0, "humanize-velocity", "N", Kind::kInt, 0, 127,
     "move each note's velocity by up to N either way (0 to 127)",
     [](const Given& g, RenderOptions& o) { o.humanize_velocity = number_of(g); }},
    {0, "musicxml", "FILE", Kind::kText, 0, 0,
     "also write the piece as a MusicXML score (.musicxml, or .mxl compressed; - for "
     "standard output)",
     [](const Given& g, RenderOptions& o) { o.musicxml = g.value; }, true, "musicxml|mxl"},
    {0, "grid", "N", Kind::kInt, 0, 128,
     "the score's notes on a grid of 1/N notes: 1, 2, 4 ... 128 (default 16; 0: the finest, "
     "128ths)",
     [](const Given& g, RenderOptions& o) { o.grid = number_of(g); }},
    {0, "meter", "N/D", Kind::kText, 0, 0, "the score's time signature (default 4/4)",
     [](const Given& g, RenderOptions& o) {
         // store returns nothing, so a meter that read_meter refuses is marked with -1 beats and
         // becomes a usage error once all arguments are read. 0 beats means that --meter was not
         // given, which is how check_score tells the three cases apart.
         score::ScoreOptions meter;
         if (score::read_meter(g.value, &meter)) {
             o.meter_beats = meter.beats;
             o.meter_beat_type = meter.beat_type;
         } else {
             o.meter_beats = -1;  // told by check_score
         }
     }},
    {0, "tuning", "FILE.scl", Kind::kText, 0, 0,
     "the notes sound in the Scala scale of FILE.scl, written into the MIDI file as tuning "
     "messages",
     [](const Given& g, RenderOptions& o) { o.tuning = g.value; }, false, "scl"},
    {0, "kbm", "FILE.kbm", Kind::kText, 0, 0,
     "the scale's Scala keyboard mapping (default: key 60 plays the first degree at "
     "261.63 Hz)",
     [](const Given& g, RenderOptions& o) { o.keyboard_map = g.value; }, false, "kbm"},
    {0, "tuning-bend", "", Kind::kFlag, 0, 0,
     "the tuning as the nearest key and a pitch bend per note instead, for players that "
     "ignore tuning messages",
     [](const Given&, RenderOptions& o) { o.tuning_bend = true; }},
    {'q', "quiet", "", Kind::kFlag, 0, 0, "no progress and no seed on standard error, only errors",
     [](const Given&, RenderOptions& o) { o.quiet = true; }},
    {'h', "help", "", Kind::kHelp, 0, 0, "print this text and exit", nullptr},
    {'V', "version", "", Kind::kVersion, 0, 0, "print the version and exit", nullptr},
};

// The position is the value stored in RenderOptions::plane: "xy" gives 0, "zy" 1 and "zx" 2.
// Changing the order changes which plane a given word selects, and read_value's loop counts on
// exactly three names.
const char* const kPlaneNames[] = {"xy", "zy", "zx"};

// "-o, --output FILE" or "    --tempo BPM": the long forms line up under each other.
std::string option_term(const OptionSpec& spec) {
    // Four spaces are as wide as "-d, ", which keeps the long names in one column. The std::string
    // around "-" matters: adding a char to a bare literal would move a pointer instead of joining
    // text.
    std::string term = spec.letter != 0 ? std::string("-") + spec.letter + ", " : "    ";
    term += std::string("--") + spec.name;
    if (*spec.argument != '\0') term = term + " " + spec.argument;
    return term;
}

// What a shell offers for the option's value.
std::string option_completion(const OptionSpec& spec) {
    // The answer is a small code: "files" for any file, "files:ini|map" for files by extension,
    // "folders", "words:" with a fixed list, "value" for something the shell can't offer, and an
    // empty string for options without a value.
    switch (spec.kind) {
        case Kind::kText:
            // Text that names no file ends here: --seq and --meter have neither a file's argument
            // name nor extensions, so they give "value". --tuning, whose argument is "FILE.scl",
            // gets past through its extensions, and --production through its argument "FILE", to
            // give "files".
            if (std::strcmp(spec.argument, "FILE") != 0 && spec.extensions == nullptr &&
                std::strcmp(spec.argument, "SF2") != 0)
                return "value";
            if (spec.extensions == nullptr) return "files";
            if (std::strcmp(spec.extensions, "/") == 0) return "folders";
            return std::string("files:") + spec.extensions;
        case Kind::kPlane:
            // This list and the one for --size are written out by hand, so they have to change
            // together with kPlaneNames and with the sizes read_value accepts.
            return "words:xy zy zx";
        case Kind::kSize:
            return "words:1 2 3 4 8";
        case Kind::kFlag:
        case Kind::kHelp:
        case Kind::kVersion:
            return "";
        default:
            return "value";
    }
}

}  // namespace

// Only the Options section is built from kOptions; the other sections are prose kept by hand. The
// fixed messages listed under purpose are those that fixed_message in render_main.cpp prints
// without the program's name, so a change to one belongs in the other.
base::UsagePage render_usage_page() {
    base::UsagePage page;
    page.program = "quarv-render";
    page.synopsis = "[options] RULEFILE";
    page.title = "make a MIDI file from an L-system rule file, without a display";
    page.summary =
        "Makes the production of RULEFILE, interprets it and writes a Standard MIDI File. "
        "A RULEFILE of - is read from standard input.";
    page.purpose =
        "quarv-render runs the chain of the Quarv window's Load, Make & Interpret and Save "
        "Midi without a display: it reads the map file (if any) and the rule file, makes the "
        "production, runs the limits pass and the note pass, and writes a Standard MIDI "
        "File, by default the rule file's path with the extension mid. It needs no window "
        "and no sound device.\n\n"
        "The seed is printed on standard error (Seed: N) so that a piece can be made again: "
        "the same seed and options give the same file. A message is one line that starts "
        "with quarv-render: and names the file and the reason; the batch contract's fixed "
        "texts (File not found, production failed: ..., Interpret failed: ..., Arithmetic "
        "error while interpreting., No objects. Done., Total time of piece is 0. Done., "
        "Can't find FILE) start their line as they always did, for the scripts that look "
        "for them.\n\n"
        "A RULEFILE of - reads the rule file from standard input and writes the MIDI file "
        "to standard output unless -o names one; -o - and --production - write standard "
        "output too. A binary file is never written to a terminal.";
    base::UsageSection options{"Options", {}};
    // Goes through the table in its own order, so the place of a row in kOptions is its place in
    // the help text.
    for (const OptionSpec& spec : kOptions)
        options.items.push_back({option_term(spec), spec.usage, option_completion(spec)});
    page.sections.push_back(options);
    page.sections.push_back(
        {"Environment",
         {{"QUARVSF2",
           "the General MIDI SoundFont of --wav and --play when --soundfont names none"},
          {"QUARVAUDIO",
           "FluidSynth's audio driver for --play (alsa, pulseaudio, ...); file:PATH writes "
           "the audio to the WAV file PATH"},
          {"QUARVLIBDIR",
           "a folder to open FluidSynth, the ALSA library and Allegro from instead of the "
           "system's"}}});
    // These numbers are produced elsewhere: main returns 2 for a refused command line or output,
    // and stopped_status returns 128 plus the signal's number, which for Ctrl-C (SIGINT, 2) is
    // 130.
    page.sections.push_back(
        {"Exit status",
         {{"0", "the MIDI file (or with --make-only the production) was written"},
          {"1",
           "a file could not be read or written, the production or a pass failed, or a "
           "variation failed"},
          {"2", "a bad command line, or an output that is one of the inputs"},
          {"130", "stopped by Ctrl-C"}}});
    page.see_also = {"quarv(1)", "fluidsynth(1)"};
    page.operand_name = "rule file";
    page.operand_complete = "files:l|ls|qv";
    return page;
}

// The page is formatted on the first call and kept in a static string, so the returned pointer
// stays valid for the rest of the run and the caller must not free it.
const char* render_usage() {
    static const std::string usage = base::format_help(render_usage_page());
    return usage.c_str();
}

std::string render_version_line() {
    return std::string("quarv-render ") + base::kVersion;
}

std::string render_try_help() {
    return "Try 'quarv-render --help'.";
}

// Only the exact path "-" is replaced; every other path comes back as it was, an empty one
// included. A file that is really called "-" can still be reached as "./-".
std::string output_path(const std::string& path) {
    return path == "-" ? base::kStandardOutputPath : path;
}

// Compares whole names, so a shortened "--prod" is not found. Null means an unknown option, which
// the parser reports.
static const OptionSpec* find_long(const std::string& name) {
    for (const OptionSpec& spec : kOptions)
        if (name == spec.name) return &spec;
    return nullptr;
}

// Rows without a short form hold the letter 0. They can't be matched by accident, because the
// letters come from a C string, whose characters before its end are never 0.
static const OptionSpec* find_short(char letter) {
    for (const OptionSpec& spec : kOptions)
        if (spec.letter == letter) return &spec;
    return nullptr;
}

// True only when the whole text is one decimal number that fits a long. *value is written even
// when the result is false, so callers must look at the result first.
static bool read_long(const char* text, long* value) {
    if (*text == '\0') return false;
    char* end = nullptr;
    // strtol sets errno when the number is out of range but never clears it, so an older error
    // would make a good number look bad.
    errno = 0;
    *value = std::strtol(text, &end, 10);
    // The test of *end refuses trailing characters, as in "12x", and also text without any number,
    // where end stays at the start.
    return errno == 0 && *end == '\0';
}

static bool read_float(const char* text, float* value) {
    if (*text == '\0') return false;
    char* end = nullptr;
    double number = std::strtod(text, &end);
    // The finite test is made on the float, not the double: 1e39 is a fine double but too large
    // for a float, and is refused here. It also stops "inf" and "nan", which strtod reads as
    // numbers.
    if (*end != '\0' || !std::isfinite(static_cast<float>(number))) return false;
    *value = static_cast<float>(number);
    return true;
}

// Decimal digits only: strtoul would take a sign and wrap a minus around.
static bool read_seed(const char* text, long* value) {
    // An empty text has to be refused on its own, since a span of 0 digits equals its length of 0.
    // After this line the text is digits only, so there is no need to look at end below.
    if (*text == '\0' || std::strspn(text, "0123456789") != std::strlen(text)) return false;
    char* end = nullptr;
    errno = 0;
    unsigned long long number = std::strtoull(text, &end, 10);
    // 4294967295 passes and 4294967296 does not. errno covers digit strings too long even for
    // unsigned long long.
    if (errno != 0 || number > UINT32_MAX) return false;
    *value = static_cast<long>(number);
    return true;
}

// What an option's value must be, for the error that names it.
static std::string wanted_value(const OptionSpec& spec) {
    // The result is put after "takes" or "needs a value:", so each text has to read as a noun
    // phrase: "-d takes a whole number of 0 or more, not 'x'".
    switch (spec.kind) {
        case Kind::kInt:
            if (spec.maximum == INT_MAX)
                return "a whole number of " + std::to_string(spec.minimum) + " or more";
            return "a whole number from " + std::to_string(spec.minimum) + " to " +
                   std::to_string(spec.maximum);
        case Kind::kFloat:
            return "a number";
        case Kind::kPlane:
            return "xy, zy or zx";
        case Kind::kSize:
            return "1, 2, 3, 4 or 8";
        case Kind::kSeed:
            return "a seed from 0 to 4294967295";
        case Kind::kText:
            // The row's argument name picks the words here, so renaming an argument in kOptions
            // changes its error too. Names without a case of their own are shown as they are, as
            // in "a value CLIENT:PORT".
            if (std::strcmp(spec.argument, "FILE") == 0) return "a file name";
            if (std::strcmp(spec.argument, "DIR") == 0) return "a folder name";
            if (std::strcmp(spec.argument, "SF2") == 0) return "a SoundFont file name";
            return std::string("a value ") + spec.argument;
        default:
            return "no value";
    }
}

// Checks the value of one option; on failure *error says what the option wants.
// typed is the option as the command line spelt it ("-d" or "--depth").
static bool read_value(Given* given, const std::string& typed, std::string* error) {
    const OptionSpec& spec = *given->spec;
    const char* value = given->value;
    bool ok = false;
    switch (spec.kind) {
        case Kind::kText:
            // An empty text is refused because an empty string in RenderOptions means that the
            // option was not given; "--wav=" would otherwise be dropped silently.
            ok = *value != '\0';
            // A row takes "-" only with standard_output set. The message spells out the options
            // that have it, so a further one needs its name added there, and its place in the
            // count in check_standard_streams.
            if (ok && std::strcmp(value, "-") == 0 && !spec.standard_output) {
                *error = typed + " takes " + wanted_value(spec) +
                         ", not '-': only -o, --production and --musicxml write standard output";
                // Returns at once, because the general message at the end of the function would
                // replace this more exact one.
                return false;
            }
            break;
        case Kind::kInt:
            // The range is looked at only after the text was read as a number, so a failed read
            // never has its leftover value judged.
            ok = read_long(value, &given->number) && given->number >= spec.minimum &&
                 given->number <= spec.maximum;
            break;
        case Kind::kFloat:
            ok = read_float(value, &given->real);
            break;
        case Kind::kPlane:
            // Stores the position of the name, not the name; a word that matches none leaves ok
            // false.
            for (long plane = 0; plane < 3; ++plane)
                if (std::strcmp(value, kPlaneNames[plane]) == 0) {
                    given->number = plane;
                    ok = true;
                }
            break;
        case Kind::kSize:
            // The accepted sizes are 1, 2, 3, 4 and 8; 5, 6 and 7 lie in the gap and are refused.
            ok = read_long(value, &given->number) &&
                 (given->number == 8 || (given->number >= 1 && given->number <= 4));
            break;
        case Kind::kSeed:
            ok = read_seed(value, &given->number);
            break;
        default:
            ok = true;
    }
    // Names the option as the user typed it and quotes the value, as in "--tempo takes a whole
    // number from 1 to 60000000, not '0'".
    if (!ok) *error = typed + " takes " + wanted_value(spec) + ", not '" + value + "'";
    return ok;
}

// The grid and the meter are the score's, and take what notation writes.
static bool check_score(const RenderOptions& o, std::string* error) {
    // The table's range of 0 to 128 lets a number such as 3 through, so grid_allowed has the last
    // word here. A grid below 0 means that --grid was not given.
    if (o.grid >= 0 && !score::grid_allowed(o.grid)) {
        *error =
            "--grid takes 0, 1, 2, 4, 8, 16, 32, 64 or 128, not '" + std::to_string(o.grid) + "'";
        return false;
    }
    // Negative beats are the mark left by the --meter row for a text that could not be read. This
    // comes before the test for --musicxml, so a mistyped meter is reported as such even when the
    // score is missing too.
    if (o.meter_beats < 0) {
        *error = "--meter takes N/D: N from 1 to 64 and D 1, 2, 4, 8 or 16";
        return false;
    }
    // Any meter_beats other than 0 counts as given, even if it repeats the default 4/4.
    if (o.musicxml.empty() && (o.grid >= 0 || o.meter_beats != 0)) {
        *error = "--grid and --meter go with --musicxml";
        return false;
    }
    if (!o.keyboard_map.empty() && o.tuning.empty()) {
        *error = "--kbm goes with --tuning";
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
    // 0 can only mean that --variations was not given, since its row accepts nothing below 1.
    if (o.variations == 0) {
        // Each value is compared with the one that stands for "not given". For --first that is
        // also a value the user may type, so "--first 0" without --variations goes through, and
        // changes nothing.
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
    // --picture and --wav are left out of this list on purpose: in a batch they carry a format
    // instead of a file name, and outputs_named_well in render_main.cpp checks that.
    if (!o.midi_file.empty() || !o.production_file.empty() || !o.save_mutated.empty() ||
        o.make_only) {
        *error =
            "--variations names its own files: -o, --production, --save-mutated and "
            "--make-only do not go with it";
        return false;
    }
    // Indexes start at 0, so with --variations 10 the last one that --first accepts is 9.
    if (o.first >= o.variations) {
        *error = "--first must be below the number of --variations";
        return false;
    }
    return true;
}

// Standard input holds one rule file, read once; standard output takes one file, which
// nothing reads back.
static bool check_standard_streams(RenderOptions& o, std::string* error) {
    // The options are not const here because a rule file from standard input also redirects the
    // MIDI file. The tests further down rely on that having happened.
    if (o.rule_file == "-") {
        if (o.watch || o.variations > 0) {
            *error = std::string(o.watch ? "--watch" : "--variations") +
                     " reads RULEFILE more than once: it takes a file name, not -";
            return false;
        }
        // A rule file called "-" has no path from which to derive a MIDI name, so standard output
        // becomes the default. With --make-only no MIDI file is written and the name stays empty.
        if (o.midi_file.empty() && !o.make_only) o.midi_file = "-";
    }
    // With --make-only, "-o -" claims nothing. That leaves standard output free, so "- --make-only
    // --production -" is accepted.
    const bool midi_out = o.midi_file == "-" && !o.make_only;
    // Counts the claims on standard output. "- --production -" without -o gives 2, the production
    // and the MIDI file sent there by default, and is refused; adding "-o x.mid" brings it down to
    // 1.
    if (int(midi_out) + int(o.production_file == "-") + int(o.musicxml == "-") > 1) {
        *error = "only one of -o, --production and --musicxml can write standard output";
        return false;
    }
    // Also catches a rule file of "-" with --wav and no -o, since the MIDI file has been set to
    // "-" above.
    if (midi_out && (o.play || o.watch || !o.wav.empty())) {
        *error =
            "--wav, --play and --watch read the MIDI file back: it needs -o FILE, not "
            "standard output";
        return false;
    }
    return true;
}

// A usage error about the option typed as shown.
static ParseOutcome usage_error(std::string* error, const std::string& text) {
    *error = text;
    return ParseOutcome::kUsageError;
}

// Goes through the arguments once and stores each option as soon as it is read; rules between
// options are checked afterwards, so their order on the command line does not matter to them. On a
// usage error *options may be partly filled and must not be used. *error is set only for
// kUsageError.
ParseOutcome parse_render_options(int argc, const char* const* argv, RenderOptions* options,
                                  std::string* error) {
    int operands = 0;
    bool options_end = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // A lone "-" is shorter than 2 characters and so counts as an operand, standard input.
        // After "--" everything is an operand, which lets a rule file's name begin with a dash.
        if (options_end || arg.size() < 2 || arg[0] != '-') {
            // Only the first operand is kept. Further ones are just counted, and refused after the
            // loop, so an error in a later option is reported before them.
            if (++operands == 1) options->rule_file = arg;
            continue;
        }
        if (arg == "--") {
            options_end = true;
            continue;
        }
        // --name, --name=value or --name value; a cluster of short flags (-qh), a short
        // option with its value attached (-d7) or in the next argument (-d 7).
        size_t letter = 1;
        // Runs more than once only for a cluster of short flags. For "-qd7" the first round stores
        // q and moves on, the second finds d with "7" attached and ends the loop.
        while (true) {
            std::string typed;
            const char* attached = nullptr;
            Given given{nullptr, nullptr, 0, 0.0f};
            if (arg[1] == '-') {
                const size_t equals = arg.find('=');
                // Without "=" the position is npos and substr takes the whole argument. The value
                // itself is taken from argv, not from arg, which lasts only for this step of the
                // outer loop.
                typed = arg.substr(0, equals);
                if (equals != std::string::npos) attached = argv[i] + equals + 1;
                given.spec = find_long(typed.substr(2));
            } else {
                typed = std::string("-") + arg[letter];
                given.spec = find_short(arg[letter]);
                // For a short option the rest of the argument is only a candidate: a flag reads it
                // as further letters, another option as its value. There is no "=" form here, so
                // "-d=7" hands "=7" to the number reader, which refuses it.
                if (letter + 1 < arg.size()) attached = argv[i] + letter + 1;
            }
            if (given.spec == nullptr) return usage_error(error, "unknown option " + typed);
            const Kind kind = given.spec->kind;
            const bool flag = kind == Kind::kFlag || kind == Kind::kHelp || kind == Kind::kVersion;
            if (flag) {
                // --help and --version end the parsing at once, so nothing after them is looked at
                // and a missing RULEFILE is no error. A mistake before them is still reported
                // first.
                if (kind == Kind::kHelp) return ParseOutcome::kHelp;
                if (kind == Kind::kVersion) return ParseOutcome::kVersion;
                given.spec->store(given, *options);
                if (attached == nullptr) break;
                if (arg[1] == '-') return usage_error(error, typed + " takes no value");
                // attached is not null here, so at least one more character follows and
                // arg[letter] stays inside the argument.
                ++letter;  // the next flag of the cluster
                continue;
            }
            // "--depth=" attaches an empty value rather than none, so it is refused as '' and does
            // not swallow the next argument.
            if (attached != nullptr) {
                given.value = attached;
            } else if (i + 1 < argc) {
                // Takes the next argument whatever it begins with, which is what makes "-a -30"
                // and "-o -" work. Moving i keeps the outer loop from reading the value again as
                // an option or an operand.
                given.value = argv[++i];
            } else {
                return usage_error(error, typed + " needs a value: " + wanted_value(*given.spec));
            }
            if (!read_value(&given, typed, error)) return ParseOutcome::kUsageError;
            given.spec->store(given, *options);
            break;
        }
    }
    // An empty argument counts as an operand as well, since it is no option.
    if (operands != 1)
        return usage_error(error, operands == 0 ? "no RULEFILE given (- reads standard input)"
                                                : "more than one RULEFILE given");
    // check_variations comes first, so when both checks would fail its message is the one shown.
    if (!check_variations(*options, error) || !check_score(*options, error))
        return ParseOutcome::kUsageError;
    // Comes last because it may fill in midi_file: check_variations takes a name there as the
    // user's own -o.
    return check_standard_streams(*options, error) ? ParseOutcome::kRun : ParseOutcome::kUsageError;
}

}  // namespace render
