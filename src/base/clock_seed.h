// A seed from the time of day: seconds (0-59) times hundredths (0-99), 0 to 5841.
#pragma once

namespace base {

unsigned clock_seed();

}  // namespace base
