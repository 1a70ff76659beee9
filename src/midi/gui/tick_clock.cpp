// Allegro's timer on Linux is a thread: the routine touches nothing but the atomic
// counter. Once installed it stays for the rest of the run.
#include "midi/gui/tick_clock.h"

#include <allegro.h>

#include "base/report.h"
#include "midi/tick_counter.h"

namespace midi {

static void tick_routine() {
    tick_counter.fetch_add(1, std::memory_order_relaxed);
}

void start_tick_timer(int tempo) {
    if (install_int_ex(tick_routine, tick_period(tempo)) != 0)
        base::fatal_error("Error initializing timer (too many timers?)");
}

}  // namespace midi
