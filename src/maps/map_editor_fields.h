// What the map editor's controls hold, apart from the dialog that shows them: filling
// them from a map, storing them into one, the texts a moved slider writes and the lines
// of the interpret-limits view.
#pragma once

#include <cstddef>

namespace maps {

constexpr int kRoleCount = 3;              // pitch, duration, volume
constexpr int kMultiplierSliderEnd = 400;  // hundredths of the shown multiplier
constexpr int kSpreadSliderEnd = 70;
constexpr int kFieldTextSize = 40;  // bytes of each field buffer (the fields accept fewer)

struct EditorFields {
    char title[16];                        // "Map #%d"
    int connection[kRoleCount];            // variable index 0-14 per role, -1 for none
    int multiplier_position;               // slider, 0-400
    char multiplier_text[kFieldTextSize];  // the multiplier as shown: stored value / 4
    int spread_position[kRoleCount];       // sliders, 0-70
    char spread_text[kRoleCount][kFieldTextSize];
    char transpose_text[kFieldTextSize];  // half steps
    int transpose_stack;                  // check box, 0/1
    int factor_stacks;                    // check box, 0/1
};

// Why the controls are (re)filled; the cases differ in what they touch.
enum class FieldFill {
    kOpen,  // the editor opens on a map or goes to one: everything
    kCopy,  // another map was copied into the shown one
    kLoad,  // a map file was loaded: spreads shown with two decimals, scale text kept
};

// Shows map in the fields: bounds the map's spreads and multiplier, sets the connections,
// sliders, field texts, check boxes and the title, and the scale and scale function
// display texts; kOpen and kCopy also write the map's scale into user_scale_text.
void fill_editor_fields(int map, EditorFields& fields, FieldFill fill);

// Stores the fields into map: switches, multiplier, spreads (bounded), transpose, the
// three variables and their assignment lines. Texts without a number store 0. Sets the
// maps-changed flag when a stored value differs from the one the map held; returns
// whether one did.
bool store_editor_fields(const EditorFields& fields, int map);

enum EditorSlider {
    kMultiplierSlider,
    kPitchSpreadSlider,
    kDurationSpreadSlider,
    kVolumeSpreadSlider
};

// A slider moved to position: rewrites its field ("%1.3f") and sets the maps-changed flag.
void move_slider(EditorFields& fields, EditorSlider slider, int position);

constexpr int kLimitLines = 16;      // heading and the fifteen variables
constexpr int kLimitLineSize = 100;  // room for two limits of any float size

// The limits view: a heading, then per variable its name, minimum and maximum ("%7.2f").
void format_limit_lines(const float* minimum, const float* maximum,
                        char lines[kLimitLines][kLimitLineSize]);

// The number a field's text gives: the plain decimal form (sign, digits, point, exponent),
// 0 for text that does not start like one ("abc", "nan", "inf", hexadecimal).
float field_decimal(const char* text);

// Whether (x, y) lies strictly inside the edges of the w by h rectangle at (left, top).
bool inside_edges(int x, int y, int left, int top, int w, int h);

}  // namespace maps
