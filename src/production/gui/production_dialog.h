// The production dialog: depth, angle, thickness, seed and the maximum production size,
// confirmed or changed before every production.
#pragma once

namespace production {

// Runs the dialog. On "Continue" stores angle, thickness, seed, the random-seed flag and
// the size, and returns the typed depth; on "Stop" or Esc changes nothing and returns -1.
int production_dialog();

}  // namespace production
