// The playback clock: 96 ticks per quarter note of the tempo it runs at. The player
// reads, sets and restores it from the dialog thread.
#pragma once

#include <chrono>
#include <cstdint>

namespace midi {

// The tick is worked out from the steady clock whenever it is read, from the tick it was
// last set to (or stood at when the rate changed) and the time of that: setting it starts
// a whole tick at that moment, and a thread that runs late loses no tick. (A counter
// that a timer thread adds 1 to takes its next tick at the timer's own phase, up to a
// tick early, after every set, and runs behind while the thread waits for a processor.)
// Stopped, as it is until a rate is set, it stands at the tick it was set to.
struct TickClock {
    int64_t base_tick = 0;  // ticks: where it stood at base_time
    std::chrono::steady_clock::time_point base_time;
    long period = 0;  // timer units (1193181 per second) per tick; 0: stopped

    operator int64_t() const;  // the tick now
    TickClock& operator=(int64_t tick);
};

extern TickClock tick_counter;

// Runs the clock at period timer units per tick (0 stops it) from the tick it stands at.
void run_tick_clock(long period);

// The tick clock's period for a tempo of tempo beats per minute (at least 1), in the
// hardware timer units of 1193181 per second: 96 ticks per quarter note.
constexpr long tick_period(int tempo) {
    return 71590860L / (tempo * 96L);
}

}  // namespace midi
