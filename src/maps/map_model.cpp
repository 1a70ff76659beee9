// The ten maps, their defaults and the operations the editor and the scale menus use.
#include "maps/map_model.h"

#include <cstdio>
#include <cstring>

#include "tuning/scala_tuning.h"

namespace maps {

// Keeps the state of the maps in plain globals, together with the operations that change it.
// init_maps has to run before a map is used, because until then every scale and scaleFn is null.
// The menu setters and copy_map write to the map at current_map, while bound_map clamps whichever
// map it is given. The setters also rewrite the display texts, which exist once and not per map.
// No function here writes maps_changed.
const MapVariable variable_table[kVariableCount + 1] = {
    {"x", 1},
    {"y", 1},
    {"z", 1},
    {"forward x", 2},
    {"forward y", 2},
    {"forward z", 2},
    {"up x", 2},
    {"up y", 2},
    {"up z", 2},
    {"left x", 2},
    {"left y", 2},
    {"left z", 2},
    {"state length", 3},
    {"draw length", 3},
    {"thickness", 3},
    {"nothing", 0},
};

MusicMap music_maps[kMapCount];
char assignment_lines[kMapCount][3][80];
int current_map = 0;
int maps_changed = 0;
int tempo = 120;
HumanTouch human_touch;
TuningFiles tuning_files;
char scale_display[80] = "Major";
char scalefn_display[80] = "slide to";
const Scale* last_user_scale = nullptr;
char user_scale_text[256];

constexpr int kMajorIndex = 1;
constexpr int kDefaultPitchVar = 0;      // x
constexpr int kDefaultDurationVar = 13;  // draw length
constexpr int kDefaultVolumeVar = 3;     // forward x

static void set_text(char* dest, size_t size, const char* text) {
    std::snprintf(dest, size, "%s", text);
}

void init_maps() {
    for (int m = 0; m < kMapCount; ++m) {
        MusicMap& map = music_maps[m];
        map.pitchVar = kDefaultPitchVar;
        map.durationVar = kDefaultDurationVar;
        map.volumeVar = kDefaultVolumeVar;
        map.pspread = 1.0f;
        map.dspread = 1.0f;
        map.vspread = 1.0f;
        map.dmultiplier = 4.0f;
        map.scale = &builtin_scales[kMajorIndex].scale;
        // This must stay the function of scale_functions[0], whose name goes into scalefn_display
        // below.
        map.scaleFn = slide_to;
        set_text(map.scaleName, sizeof map.scaleName, builtin_scales[kMajorIndex].name);
        map.transpose = 0;
        map.transposeStack = 0;
        map.factorStacks = 0;
        for (char* line : assignment_lines[m]) line[0] = '\0';
    }
    current_map = 0;
    tempo = 120;
    human_touch = HumanTouch{};
    tuning_files = TuningFiles{};
    // tuning_files holds only file names and the bend switch, so the active tuning has to be reset
    // by its own call.
    tuning::set_active_tuning(nullptr, false);
    set_text(scale_display, sizeof scale_display, builtin_scales[kMajorIndex].name);
    set_text(scalefn_display, sizeof scalefn_display, scale_functions[0].name);
    last_user_scale = nullptr;
}

void copy_map(int source) {
    if (source < 0 || source >= kMapCount) return;
    // The scale pointer is shared, not duplicated, which works because scale records are never
    // removed.
    music_maps[current_map] = music_maps[source];
}

void set_scale_by_menu(int index) {
    // kUserScaleIndex is 7, equal to kBuiltinScaleCount, so it is refused here and the map keeps
    // its scale.
    if (index < 0 || index >= kBuiltinScaleCount) return;
    MusicMap& map = music_maps[current_map];
    map.scale = &builtin_scales[index].scale;
    set_text(map.scaleName, sizeof map.scaleName, builtin_scales[index].name);
    set_text(scale_display, sizeof scale_display, builtin_scales[index].name);
}

void set_scalefn_by_menu(int index) {
    // The last entry, "ignore", has no menu text and cannot be chosen here: of the four functions,
    // 0 to 2 pass and 3 is refused.
    if (index < 0 || index >= kScaleFunctionCount - 1) return;
    music_maps[current_map].scaleFn = scale_functions[index].fn;
    set_text(scalefn_display, sizeof scalefn_display, scale_functions[index].name);
}

static float bound_value(float value, float low, float high) {
    if (value > high) return high;
    if (value < low) return low;
    return value;
}

void bound_map(MusicMap& map) {
    map.pspread = bound_value(map.pspread, -4.0f, 4.0f);
    map.dspread = bound_value(map.dspread, -8.0f, 8.0f);
    map.vspread = bound_value(map.vspread, -8.0f, 8.0f);
    map.dmultiplier = bound_value(map.dmultiplier, 0.0f, 16.0f);
}

}  // namespace maps
