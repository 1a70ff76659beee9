// The command line of quarv-render: what to read, what to override and what to write.
// Parsing only checks the options; the pipeline (render_pipeline.h) acts on them.
#pragma once

#include <cstdint>
#include <string>

#include "base/usage_page.h"

namespace render {

struct RenderOptions {
    std::string rule_file;          // the one operand; "-": standard input
    std::string midi_file;          // -o; empty: the rule file path with the extension "mid";
                                    // "-": standard output (also for a rule file "-")
    std::string map_file;           // -m; empty: the default maps
    bool depth_given = false;       // -d
    int depth = 0;                  // recursion depth, 0 or more
    bool angle_given = false;       // -a
    float angle = 0.0f;             // basic angle, degrees
    bool thickness_given = false;   // -t
    float thickness = 0.0f;         // initial line thickness
    bool seed_given = false;        // -s
    uint32_t seed = 0;              // seed of mutation, production and both passes
    bool size_given = false;        // -S
    int max_production_kb = 0;      // maximum production size, kilobytes (1024 bytes)
    int tempo = 0;                  // --tempo, beats per minute; 0: the map file's or 120
    bool split_by_program = false;  // --split
    bool no_text = false;           // --no-text
    int loop_count = 1;             // --loops
    int mutations = 0;              // --mutate: Mutate rules commands before the production
    std::string save_mutated;       // --save-mutated; empty: not written
    std::string production_file;    // --production; empty: not written; "-": standard output
    bool make_only = false;         // --make-only
    bool quiet = false;             // -q
    std::string picture;            // --picture; empty: no picture
    int plane = 0;                  // --plane: 0 xy, 1 zy, 2 zx
    int picture_size = 1;           // --size: the drawing's divisor, 1, 2, 3, 4 or 8
    std::string wav;                // --wav; empty: no audio rendered
    std::string soundfont;          // --soundfont; empty: the default SoundFont
    int picture_scale = 1;          // --picture-scale: bitmap pictures at this many times the size
    int variations = 0;             // --variations: pieces of the seeds S..S+N-1; 0: one piece
    int jobs = 0;                   // -j: variations rendered at once; 0: one per processor
    std::string out_dir;            // --out-dir: the folder of the variations' files
    int first = 0;                  // --first: the index of the first variation rendered
    int count = -1;                 // --count: how many are rendered; -1: to the last
    bool play = false;              // --play (also set by --seq): play the MIDI file
    std::string seq_port;           // --seq CLIENT:PORT; empty: the software synthesizer
    bool watch = false;             // --watch: render again on every save until Ctrl-C
    bool gain_given = false;        // --gain: a fixed gain instead of the normalised peak
    float gain_db = 0.0f;           // decibels on the synthesizer's own level
    int humanize_time_ms = -1;      // --humanize-time, milliseconds; -1: the map file's
    int humanize_velocity = -1;     // --humanize-velocity, steps; -1: the map file's
    std::string musicxml;           // --musicxml: the score to write; empty: none
    int grid = -1;                  // --grid: notes per whole note of the score; -1: 16
    int meter_beats = 0;            // --meter N/D: the score's time signature; 0: 4/4
    int meter_beat_type = 0;
    std::string tuning;        // --tuning: a Scala scale file; empty: the map file's or none
    std::string keyboard_map;  // --kbm: its keyboard mapping; empty: key 60 is degree 0
    bool tuning_bend = false;  // --tuning-bend: pitch bends instead of tuning messages
};

enum class ParseOutcome {
    kRun,         // options complete: run the pipeline
    kHelp,        // --help: print render_usage() on standard output, exit 0
    kVersion,     // --version: print render_version_line(), exit 0
    kUsageError,  // the error text (one line) names the option and what it takes; exit 2
};

// Reads arguments 1..argc-1 into *options (which should start default-constructed).
// Every option has a long form (--depth 3, --depth=3); most have a short one too
// (-d 3, -d3), and short flags cluster (-qh). A rule file "-" is standard input and then
// sends the MIDI file to standard output unless -o names a file.
// Options take their value as the next argument; long options also as --name=value.
ParseOutcome parse_render_options(int argc, const char* const* argv, RenderOptions* options,
                                  std::string* error);

// The options, environment variables and exit statuses, from the option table: --help
// and the manual page are both made from it.
base::UsagePage render_usage_page();

// The --help text, several lines of at most 80 columns, ending with a newline.
const char* render_usage();

// The line after a usage error: "Try 'quarv-render --help'."
std::string render_try_help();

// The path a file option's value names: "-" is standard output.
std::string output_path(const std::string& path);

// "quarv-render 0.7b".
std::string render_version_line();

}  // namespace render
