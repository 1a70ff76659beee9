// Starting the sound system with the drivers of the settings.
#pragma once

namespace gui {

// remove_sound, then install_sound; on failure an alert, both drivers none and sound off.
// Returns install_sound's result (0 success).
int sound_setup();

}  // namespace gui
