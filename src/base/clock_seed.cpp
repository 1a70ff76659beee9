// The seed a run starts from when none is given, taken from the clock.
#include "base/clock_seed.h"

#include <sys/time.h>

#include <ctime>

namespace base {

unsigned clock_seed() {
    timeval now;
    gettimeofday(&now, nullptr);
    time_t seconds = now.tv_sec;
    tm local;
    localtime_r(&seconds, &local);
    unsigned hundredths = static_cast<unsigned>(now.tv_usec / 10000);
    // tm_sec may be 60 in a leap second, which becomes 0.
    return static_cast<unsigned>(local.tm_sec % 60) * hundredths;
}

}  // namespace base
