// The scale definition dialog: the user's own scale as a list of half steps from 1.
#pragma once

#include "maps/map_model.h"

namespace maps {

// Lets the user edit user_scale_text and takes it as the current map's scale (see
// define_user_scale); the new scale, or nullptr when the text gives none.
const Scale* define_user_scale_dialog();

}  // namespace maps
