// Reads a map file line by line into the maps: parameter=value lines, "#" comments,
// a line beginning with "@" ends the file. Whatever a line does not set successfully
// stays as it was.
#include <strings.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/random.h"
#include "base/safe_file.h"
#include "base/settings.h"
#include "maps/map_file.h"
#include "maps/map_model.h"
#include "maps/map_text.h"
#include "tuning/scala_tuning.h"

namespace maps {

char map_file_in_maps[256] = "";

struct VariableKeyword {
    const char* keyword;
    int index;  // into variable_table
};

static const VariableKeyword kVariableKeywords[] = {
    {"x", 0},
    {"y", 1},
    {"z", 2},
    {"forwardx", 3},
    {"fx", 3},
    {"forwardy", 4},
    {"fy", 4},
    {"forwardz", 5},
    {"fz", 5},
    {"upx", 6},
    {"ux", 6},
    {"upy", 7},
    {"uy", 7},
    {"upz", 8},
    {"uz", 8},
    {"leftx", 9},
    {"lx", 9},
    {"lefty", 10},
    {"ly", 10},
    {"leftz", 11},
    {"lz", 11},
    {"length", 12},
    {"statelength", 12},
    {"drawlength", 13},
    {"dlength", 13},
    {"thickness", 14},
    {"thick", 14},
    {"nothing", kNothing},
};

static const char* const kRoleNames[] = {"pitch", "duration", "volume"};

static bool same(const std::string& a, const char* b) {
    return strcasecmp(a.c_str(), b) == 0;
}

// Decimal integer with optional sign, 0 without leading digits; saturates at the ends
// of int rather than overflowing.
static int read_integer(const char* value) {
    const long number = std::strtol(value, nullptr, 10);
    if (number > INT_MAX) return INT_MAX;
    if (number < INT_MIN) return INT_MIN;
    return static_cast<int>(number);
}

// Unsigned 32-bit seed; like %u, a minus sign counts back from 2^32.
static unsigned read_unsigned(const char* value) {
    return static_cast<unsigned>(std::strtoull(value, nullptr, 10) & 0xFFFFFFFFull);
}

// A decimal in the plain form (sign, digits, point, exponent); text that does not
// start like one, such as "nan" or "inf", reads as 0.
static float read_decimal(const char* value) {
    const char* p = value;
    while (std::isspace(static_cast<unsigned char>(*p))) ++p;
    if (*p == '+' || *p == '-') ++p;
    const bool digit_first = std::isdigit(static_cast<unsigned char>(p[0]));
    const bool point_digit = p[0] == '.' && std::isdigit(static_cast<unsigned char>(p[1]));
    if (!digit_first && !point_digit) return 0.0f;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) return 0.0f;  // no hexadecimal
    return static_cast<float>(std::strtod(value, nullptr));
}

static int read_switch(const std::string& word) {
    return same(word, "1") || same(word, "yes") || same(word, "y") || same(word, "on") ? 1 : 0;
}

static void set_text(char* dest, size_t size, const char* text) {
    std::snprintf(dest, size, "%s", text);
}

static void read_variable(int map, MapRole role, const std::string& word) {
    for (const VariableKeyword& entry : kVariableKeywords) {
        if (!same(word, entry.keyword)) continue;
        MusicMap& target = music_maps[map];
        int& variable = role == kPitch      ? target.pitchVar
                        : role == kDuration ? target.durationVar
                                            : target.volumeVar;
        variable = entry.index;
        std::snprintf(assignment_lines[map][role], sizeof assignment_lines[map][role], "%s=%s",
                      kRoleNames[role], variable_table[entry.index].label);
        return;
    }
}

static void read_scale(MusicMap& map, const char* value) {
    if (std::isdigit(static_cast<unsigned char>(value[0]))) {
        const Scale* scale = parse_user_scale(value);
        if (scale == nullptr) return;
        // The writer puts a user scale on one line of its numbers; a scale whose line
        // the reader would take in pieces could not be saved and read back, and is
        // passed over like any other scale that does not read.
        if (format_scale(*scale).size() - 1 + std::strlen("scale=") > kLinePiece) return;
        map.scale = scale;
        set_text(map.scaleName, sizeof map.scaleName, kUserScaleName);
        set_text(scale_display, sizeof scale_display, kUserScaleName);
        set_text(user_scale_text, sizeof user_scale_text, format_scale(*scale).c_str());
        return;
    }
    const std::string word = without_white_space(value);
    for (const BuiltinScale& entry : builtin_scales) {
        if (!same(word, entry.keyword)) continue;
        map.scale = &entry.scale;
        set_text(map.scaleName, sizeof map.scaleName, entry.name);
        set_text(scale_display, sizeof scale_display, entry.name);
        return;
    }
}

static void read_scalefn(MusicMap& map, const std::string& word) {
    for (const ScaleFunctionEntry& entry : scale_functions) {
        if (!same(word, entry.keyword)) continue;
        map.scaleFn = entry.fn;
        set_text(scalefn_display, sizeof scalefn_display, entry.name);
        return;
    }
}

// The tuning lines of the file being read; the scale is read once all lines are in.
static std::string tuning_line;
static std::string keyboard_map_line;
static int bend_line;  // the tuningbend switch, -1 without the line

// value without the blanks and line end after it.
static std::string trimmed(const char* value) {
    std::string text = value;
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
    return text;
}

// A file a map file names, found beside the map file unless its path is absolute.
static std::string beside(const char* map_path, const std::string& name) {
    if (name.empty() || name[0] == '/') return name;
    const char* slash = std::strrchr(map_path, '/');
    if (slash == nullptr) return name;
    return std::string(map_path, static_cast<size_t>(slash - map_path + 1)) + name;
}

// Applies one parameter=value pair to map *selected (or to the globals).
static void apply(const std::string& key, const char* value, int* selected, bool* seed_read) {
    MusicMap& map = music_maps[*selected];
    const std::string word = without_white_space(value);
    if (same(key, "mapnumber")) {
        const int number = read_integer(value);
        *selected = number >= 0 && number < kMapCount ? number : 0;
    } else if (same(key, "tempo")) {
        // Playback and the tracks divide by the tempo, and a MIDI file holds 60,000,000
        // divided by it: above that the file would say 0.
        const int beats = read_integer(value);
        if (beats >= 1 && beats <= kMostTempo) tempo = beats;
    } else if (same(key, "humanizetime") || same(key, "humanisetime")) {
        // Values out of range are ignored, as a tempo below 1 is.
        const int ms = read_integer(value);
        if (ms >= 0 && ms <= kMostHumanizeTime) human_touch.time_ms = ms;
    } else if (same(key, "humanizevelocity") || same(key, "humanisevelocity")) {
        const int steps = read_integer(value);
        if (steps >= 0 && steps <= kMostHumanizeVelocity) human_touch.velocity = steps;
    } else if (same(key, "tuning") || same(key, "scl")) {
        tuning_line = trimmed(value);
    } else if (same(key, "keyboardmap") || same(key, "kbm")) {
        keyboard_map_line = trimmed(value);
    } else if (same(key, "tuningbend")) {
        bend_line = read_switch(word);
    } else if (same(key, "transpose")) {
        map.transpose = read_integer(value);
    } else if (same(key, "pspread")) {
        map.pspread = read_decimal(value);
    } else if (same(key, "dspread")) {
        map.dspread = read_decimal(value);
    } else if (same(key, "vspread")) {
        map.vspread = read_decimal(value);
    } else if (same(key, "dmultiplier")) {
        map.dmultiplier = 4.0f * std::abs(read_decimal(value));
    } else if (same(key, "pitch")) {
        read_variable(*selected, kPitch, word);
    } else if (same(key, "duration")) {
        read_variable(*selected, kDuration, word);
    } else if (same(key, "velocity") || same(key, "volume")) {
        read_variable(*selected, kVolume, word);
    } else if (same(key, "scale")) {
        read_scale(map, value);
    } else if (same(key, "scalefn")) {
        read_scalefn(map, word);
    } else if (same(key, "tstack") || same(key, "transposestack")) {
        map.transposeStack = read_switch(word);
    } else if (same(key, "fstacks") || same(key, "factorstacks")) {
        map.factorStacks = read_switch(word);
    } else if (same(key, "seed") || same(key, "randomseed")) {
        base::seeds.seed_in_use = read_unsigned(value);
        base::seeds.kept_seed = base::seeds.seed_in_use;
        base::seeds.pass_seed_fresh = 0;
        if (seed_read != nullptr) *seed_read = true;
    }
    bound_map(map);
}

// One line or piece of a line; false when it ends the file.
static bool read_line(char* line, int* selected, bool* seed_read) {
    char* text = line;
    while (std::isspace(static_cast<unsigned char>(*text))) ++text;
    text[std::strcspn(text, "#\n")] = '\0';
    if (*text == '@') return false;
    char* equals = std::strchr(text, '=');
    if (equals == nullptr) return true;
    *equals = '\0';
    const char* value = equals + 1;
    while (std::isspace(static_cast<unsigned char>(*value))) ++value;
    apply(without_white_space(text), value, selected, seed_read);
    return true;
}

// The whole file, so that a read that fails part-way changes no map.
static base::Result read_whole_file(const char* path, std::string* text) {
    int error = 0;
    std::FILE* file = base::open_for_reading(path, "r", &error);
    if (file == nullptr)
        return base::failure(error == ENOENT ? std::string("Can't find ") + path
                                             : base::read_error_text(path, error));
    char block[4096];
    size_t count;
    while ((count = std::fread(block, 1, sizeof block, file)) > 0) text->append(block, count);
    error = base::read_error(file);
    std::fclose(file);
    if (error == 0) return base::success();
    return base::failure(base::read_error_text(path, error));
}

base::Result read_map_file(const char* path, bool* seed_read) {
    if (seed_read != nullptr) *seed_read = false;
    std::string text;
    base::Result read = read_whole_file(path, &text);
    if (!read.ok) return read;
    int selected = current_map;
    tuning_line.clear();
    keyboard_map_line.clear();
    bend_line = -1;
    // The pieces fgets would give: up to kLinePiece characters, a line end included.
    char line[kLinePiece + 1];
    for (size_t at = 0; at < text.size();) {
        size_t length = 0;
        while (length < kLinePiece && at + length < text.size())
            if (text[at + length++] == '\n') break;
        std::memcpy(line, text.data() + at, length);
        line[length] = '\0';
        at += length;
        if (!read_line(line, &selected, seed_read)) break;
    }
    if (bend_line >= 0) tuning_files.bend = bend_line != 0;
    if (!tuning_line.empty()) {
        // A scale that cannot be read fails the map file: the piece would sound wrong.
        const std::string scale = beside(path, tuning_line);
        const std::string keyboard = beside(path, keyboard_map_line);
        tuning::KeyTuning keys;
        std::string why;
        if (tuning::read_tuning(scale, keyboard, &keys, &why) != 0) return base::failure(why);
        tuning::set_active_tuning(&keys, tuning_files.bend);
        tuning_files.scale = scale;
        tuning_files.keyboard_map = keyboard;
    } else if (bend_line >= 0 && tuning::active_tuning.active) {
        // The tuning already in use changes only how it is written.
        tuning::set_active_tuning(&tuning::active_tuning.keys, tuning_files.bend);
    }
    base::settings.map_file_in_use = 1;
    std::snprintf(map_file_in_maps, sizeof map_file_in_maps, "%s", path);
    return base::success();
}

}  // namespace maps
