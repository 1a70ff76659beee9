// The user's own scale, typed as a list of half steps counted from 1 into the scale
// definition text (user_scale_text), which the editor and the map files also fill.
#pragma once

#include "maps/map_model.h"

namespace maps {

// Takes user_scale_text as the current map's scale. With a scale it becomes the last user
// scale and the map's scale, the map's scaleName and the scale display text "user's",
// and the text is rewritten in its normal form; without one (no positive number) the
// last user scale becomes none and the map and the text stay as they were.
const Scale* define_user_scale();

}  // namespace maps
