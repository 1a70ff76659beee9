// The interpret-limits view: the smallest and largest value each turtle variable took
// during the last limits pass.
#pragma once

namespace maps {

// Shows the view until "OK", "X", Enter or Esc closes it.
void show_limits_view();

}  // namespace maps
