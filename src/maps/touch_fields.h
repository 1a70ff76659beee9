// The map editor's two human touch fields apart from the dialog: the texts they show and
// the values they store.
#pragma once

#include <cstddef>

namespace maps {

constexpr size_t kTouchTextSize = 8;  // bytes of each field's text

struct TouchFields {
    char time_text[kTouchTextSize];      // milliseconds, 0 to kMostHumanizeTime
    char velocity_text[kTouchTextSize];  // steps, 0 to kMostHumanizeVelocity
};

// The maps' touch as the fields show it.
void fill_touch_fields(TouchFields& fields);

// Stores the fields into the maps' touch when both hold whole numbers in range (blank is
// 0); false, with nothing changed, when one does not. Sets the maps-changed flag when a
// value differs from the one stored.
bool store_touch_fields(const TouchFields& fields);

}  // namespace maps
