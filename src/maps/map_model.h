// The ten musical maps: which turtle variables drive pitch, duration and volume, how
// far each is spread, the scale and scale function the pitch is bent onto, and the
// switches of the transposition and factor stacks. Interpretation reads them; the map
// reader, the map editor and the scale dialogs change them.
#pragma once

#include <string>
#include <vector>

namespace maps {

constexpr int kMapCount = 10;
constexpr int kVariableCount = 15;  // x .. thickness, in interpret-limits order
constexpr int kNothing = 15;        // index of the "nothing" variable

// One entry of the variable table; its index is the turtle quantity it reads
// (0-2 position, 3-5 forward, 6-8 up, 9-11 left, 12 state length, 13 draw length,
// 14 thickness, 15 nothing).
struct MapVariable {
    const char* label;  // editor button text and assignment-line text
    int kind;           // 1 position, 2 direction component, 3 length/thickness, 0 nothing
};

// variable_table[kNothing] is "nothing".
extern const MapVariable variable_table[kVariableCount + 1];

struct Scale {
    std::vector<int> intervals;  // count degrees in half steps, ascending, then the period
    int count;                   // number of degrees, at least 1
};

// A note value bent onto a scale; results are 0 to 127.
using ScaleFunction = int (*)(int note, const Scale& scale);

struct MusicMap {
    int pitchVar;  // variable table index (kNothing for "nothing")
    int durationVar;
    int volumeVar;
    float pspread;          // -4.0 .. 4.0
    float dspread;          // -8.0 .. 8.0
    float vspread;          // -8.0 .. 8.0
    float dmultiplier;      // 0.0 .. 16.0, four times the value files and the editor show
    const Scale* scale;     // a built-in scale or a user scale record (never freed)
    ScaleFunction scaleFn;  // one of the four scale functions
    char scaleName[80];     // display name of the scale, "user's" for a user scale
    int transpose;          // half steps added to every pitch
    int transposeStack;     // 0/1: the transposition stack switch
    int factorStacks;       // 0/1: the duration and volume factor stacks switch
};

enum MapRole { kPitch = 0, kDuration = 1, kVolume = 2 };

extern MusicMap music_maps[kMapCount];
// role=label lines per map (pitch, duration, volume); empty until assigned.
extern char assignment_lines[kMapCount][3][80];
extern int current_map;           // the map the editor shows and files load into
extern int maps_changed;          // maps differ from any saved file
extern int tempo;                 // beats per minute, 120 at start
extern char scale_display[80];    // the current scale's display name
extern char scalefn_display[80];  // the current scale function's display name
extern const Scale* last_user_scale;
extern char user_scale_text[256];  // text of the scale definition dialog

// The fastest tempo a MIDI file holds: 60,000,000 / tempo microseconds a quarter.
constexpr int kMostTempo = 60000000;

// The human touch the notes get after the note pass (0: none, the notes as made).
struct HumanTouch {
    int time_ms = 0;   // each note's start moves by up to this many milliseconds
    int velocity = 0;  // each note's velocity moves by up to this many steps
};
extern HumanTouch human_touch;
constexpr int kMostHumanizeTime = 1000;     // milliseconds
constexpr int kMostHumanizeVelocity = 127;  // velocity steps
// The Scala files of the map file's tuning lines, as they were found (relative ones
// joined to the map file's folder); empty: none. bend is the tuningbend line: the tuning
// written as pitch bends rather than tuning messages.
struct TuningFiles {
    std::string scale;         // the .scl file
    std::string keyboard_map;  // the .kbm file
    bool bend = false;
};
extern TuningFiles tuning_files;

constexpr const char* kUserScaleName = "user's";  // scaleName of a map with a user scale

constexpr int kBuiltinScaleCount = 7;
constexpr int kUserScaleIndex = 7;
struct BuiltinScale {
    const char* name;     // display name ("twelve tone")
    const char* keyword;  // map-file keyword ("twelvetone")
    const char* menu;     // menu text ("&twelve tone")
    Scale scale;
};
extern const BuiltinScale builtin_scales[kBuiltinScaleCount];

constexpr int kScaleFunctionCount = 4;
struct ScaleFunctionEntry {
    const char* name;     // display name ("slide to")
    const char* keyword;  // map-file keyword ("slideto")
    const char* menu;     // menu text, nullptr for "ignore"
    ScaleFunction fn;
};
extern const ScaleFunctionEntry scale_functions[kScaleFunctionCount];

int slide_to(int note, const Scale& scale);
int steps(int note, const Scale& scale);
int constant(int note, const Scale& scale);
int ignore(int note, const Scale& scale);

// Sets all ten maps, their assignment lines, the current map, the tempo and the display
// texts to their start-up defaults.
void init_maps();

// Copies map source into the current map; the assignment lines are not copied.
void copy_map(int source);

// Menu index 0-6: the current map takes that built-in scale (other indexes do nothing).
void set_scale_by_menu(int index);
// Menu index 0-2: the current map takes that scale function (other indexes do nothing).
void set_scalefn_by_menu(int index);

// A user scale from a list of numbers counted from 1, split at blanks and commas;
// nullptr when no number is positive (or a number does not fit an int). The record
// is kept for the rest of the run. last_user_scale is left to the caller.
const Scale* parse_user_scale(const char* text);
// The degrees as numbers counted from 1, each followed by one blank.
std::string format_scale(const Scale& scale);

// Display name of the scale function fn, looked up over all four; "" for any other.
const char* scalefn_name(ScaleFunction fn);

// Clamps spreads and multiplier into their ranges.
void bound_map(MusicMap& map);

}  // namespace maps
