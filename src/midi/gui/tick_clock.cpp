// The player's clock at a tempo: the tick clock itself needs no timer of the library.
#include "midi/gui/tick_clock.h"

#include "midi/tick_counter.h"

namespace midi {

void start_tick_timer(int tempo) {
    run_tick_clock(tick_period(tempo));
}

}  // namespace midi
