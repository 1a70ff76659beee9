// The human touch dialog: how far each note's start and velocity move after the note pass.
#pragma once

namespace maps {

// Maps menu "&Human touch...": shows the touch of the maps, stores it on OK.
int human_touch_command();

}  // namespace maps
