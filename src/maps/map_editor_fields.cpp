// The map editor's values between a map and the dialog's controls.
#include "maps/map_editor_fields.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "maps/map_model.h"

namespace maps {

// Carries a map's values between music_maps and the editor's texts, sliders and check boxes.
// Filling derives a text and a slider position from the multiplier and from each spread, and
// moving a slider rewrites the text that goes with it. Storing parses the texts and ignores the
// slider positions, so a slider takes effect only through its text. The caller must pass a map
// number that music_maps holds.
static const char* const kRoleLabels[kRoleCount] = {"pitch", "duration", "volume"};

static void set_text(char* dest, size_t size, const char* text) {
    std::snprintf(dest, size, "%s", text);
}

static int& role_variable(MusicMap& map, int role) {
    return role == kPitch ? map.pitchVar : role == kDuration ? map.durationVar : map.volumeVar;
}

// Slider positions are the integer part of the value's place on the slider.
static int multiplier_position(float dmultiplier) {
    // The slider counts hundredths of a quarter of the stored value: a stored 6.0 is shown as
    // 1.500 and stands at 150.
    return static_cast<int>(static_cast<double>(dmultiplier) / 4.0 * 100.0);
}

static int spread_position(float spread, double bound) {
    // Maps -bound to bound onto 0 to 70, with zero at 35: a spread of 1 with bound 4 gives 5 / 8 *
    // 70 = 43.75, cut to 43.
    return static_cast<int>((bound + spread) / (2.0 * bound) * kSpreadSliderEnd);
}

void fill_editor_fields(int map, EditorFields& fields, FieldFill fill) {
    MusicMap& shown = music_maps[map];
    // Bounds the map itself, not a copy, and does so first, so that the texts and slider positions
    // below come from the bounded values.
    bound_map(shown);
    std::snprintf(fields.title, sizeof fields.title, "Map #%d", map);
    if (fill != FieldFill::kLoad)
        set_text(user_scale_text, sizeof user_scale_text, format_scale(*shown.scale).c_str());
    set_text(scale_display, sizeof scale_display, shown.scaleName);
    set_text(scalefn_display, sizeof scalefn_display, scalefn_name(shown.scaleFn));
    std::snprintf(fields.transpose_text, sizeof fields.transpose_text, "%d", shown.transpose);
    for (int role = 0; role < kRoleCount; ++role) {
        const int variable = role_variable(shown, role);
        fields.connection[role] = variable == kNothing ? -1 : variable;
    }

    fields.multiplier_position = multiplier_position(shown.dmultiplier);
    std::snprintf(fields.multiplier_text, sizeof fields.multiplier_text, "%1.3f",
                  shown.dmultiplier / 4.0);
    const float spreads[kRoleCount] = {shown.pspread, shown.dspread, shown.vspread};
    const char* format = fill == FieldFill::kLoad ? "%1.2f" : "%1.3f";
    for (int role = 0; role < kRoleCount; ++role) {
        const double bound = role == kPitch ? 4.0 : 8.0;
        fields.spread_position[role] = spread_position(spreads[role], bound);
        std::snprintf(fields.spread_text[role], sizeof fields.spread_text[role], format,
                      spreads[role]);
    }
    fields.transpose_stack = shown.transposeStack != 0;
    fields.factor_stacks = shown.factorStacks != 0;
}

float field_decimal(const char* text) {
    const char* p = text;
    while (std::isspace(static_cast<unsigned char>(*p))) ++p;
    if (*p == '+' || *p == '-') ++p;
    const bool digit_first = std::isdigit(static_cast<unsigned char>(p[0]));
    const bool point_digit = p[0] == '.' && std::isdigit(static_cast<unsigned char>(p[1]));
    if (!digit_first && !point_digit) return 0.0f;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) return 0.0f;
    // Parses from the start of the text, so the sign skipped above counts; what follows the number
    // is ignored, as in 1.5abc, which gives 1.5.
    return static_cast<float>(std::strtod(text, nullptr));
}

// Decimal integer with optional sign, 0 without digits, held at the ends of int.
static int field_integer(const char* text) {
    const long number = std::strtol(text, nullptr, 10);
    if (number > INT_MAX) return INT_MAX;
    if (number < INT_MIN) return INT_MIN;
    return static_cast<int>(number);
}

// The values the editor stores, to tell whether a store changed the map.
static bool same_stored_values(const MusicMap& a, const MusicMap& b) {
    return a.transposeStack == b.transposeStack && a.factorStacks == b.factorStacks &&
           a.dmultiplier == b.dmultiplier && a.pspread == b.pspread && a.dspread == b.dspread &&
           a.vspread == b.vspread && a.transpose == b.transpose && a.pitchVar == b.pitchVar &&
           a.durationVar == b.durationVar && a.volumeVar == b.volumeVar;
}

bool store_editor_fields(const EditorFields& fields, int map) {
    MusicMap& target = music_maps[map];
    // Copied before the first write and compared after the bounding, so a typed value that is
    // bounded back to the one held is no change.
    const MusicMap before = target;
    target.transposeStack = fields.transpose_stack ? 1 : 0;
    target.factorStacks = fields.factor_stacks ? 1 : 0;
    target.dmultiplier = 4.0f * field_decimal(fields.multiplier_text);
    target.pspread = field_decimal(fields.spread_text[kPitch]);
    target.dspread = field_decimal(fields.spread_text[kDuration]);
    target.vspread = field_decimal(fields.spread_text[kVolume]);
    bound_map(target);
    target.transpose = field_integer(fields.transpose_text);
    for (int role = 0; role < kRoleCount; ++role) {
        const int connection = fields.connection[role];
        // -1 from the controls, or another index outside the variables, becomes kNothing, whose
        // label the assignment line takes from variable_table.
        const int variable = connection >= 0 && connection < kVariableCount ? connection : kNothing;
        role_variable(target, role) = variable;
        // The map file writer writes this line and not the variable's index, so both must change
        // together.
        std::snprintf(assignment_lines[map][role], sizeof assignment_lines[map][role], "%s=%s",
                      kRoleLabels[role], variable_table[variable].label);
    }
    // The editor's fields are the only place these edits live until the map is saved:
    // Quit must know about them.
    const bool changed = !same_stored_values(before, target);
    if (changed) maps::maps_changed = 1;
    return changed;
}

void move_slider(EditorFields& fields, EditorSlider slider, int position) {
    if (slider == kMultiplierSlider) {
        fields.multiplier_position = position;
        std::snprintf(fields.multiplier_text, sizeof fields.multiplier_text, "%1.3f",
                      position / 100.0);
    } else {
        // The spread sliders follow the multiplier in the order of the roles, so subtracting the
        // first gives the role; reordering either breaks this.
        const int role = slider - kPitchSpreadSlider;
        const double bound = role == kPitch ? 4.0 : 8.0;
        fields.spread_position[role] = position;
        // Inverse of spread_position, so both need the same bounds: 35 gives 0.000, and 43 with
        // bound 4 gives 43 * 8 / 70 - 4 = 0.914.
        std::snprintf(fields.spread_text[role], sizeof fields.spread_text[role], "%1.3f",
                      position * 2.0 * bound / kSpreadSliderEnd - bound);
    }
    maps::maps_changed = 1;
}

// In the order of the variable indexes. The blanks between the two numbers keep them separate
// words for split_limit_line even when one is wider than seven characters.
static const char* const kLimitFormats[kVariableCount] = {
    "x            %7.2f  %7.2f", "y            %7.2f  %7.2f", "z            %7.2f  %7.2f",
    "forward x    %7.2f  %7.2f", "forward y    %7.2f  %7.2f", "forward z    %7.2f  %7.2f",
    "up x         %7.2f  %7.2f", "up y         %7.2f  %7.2f", "up z         %7.2f  %7.2f",
    "left x       %7.2f  %7.2f", "left y       %7.2f  %7.2f", "left z       %7.2f  %7.2f",
    "state length %7.2f  %7.2f", "draw length  %7.2f  %7.2f", "thickness    %7.2f  %7.2f",
};

// A limit that rounds to zero is shown as 0.00: "-0.00" reads as a value below zero.
static double shown_limit(float value) {
    // Rounds by printing: -0.004 prints as -0.00 and becomes 0, while -0.006 prints as -0.01 and
    // is kept.
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value);
    return std::strcmp(text, "-0.00") == 0 ? 0.0 : value;
}

void format_limit_lines(const float* minimum, const float* maximum,
                        char lines[kLimitLines][kLimitLineSize]) {
    set_text(lines[0], kLimitLineSize, "variable        min      max ");
    for (int i = 0; i < kVariableCount; ++i)
        std::snprintf(lines[i + 1], kLimitLineSize, kLimitFormats[i], shown_limit(minimum[i]),
                      shown_limit(maximum[i]));
}

bool inside_edges(int x, int y, int left, int top, int w, int h) {
    // The edges are outside: with left 10 and w 5, x from 11 to 14 is inside, and a w of 1 or less
    // has no inside.
    return x > left && x < left + w && y > top && y < top + h;
}

}  // namespace maps
