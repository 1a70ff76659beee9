// The playback clock's counter: the timer callback adds 1 to it, 96 times per quarter
// note of the tempo; the player reads, resets and restores it from the dialog thread.
#pragma once

#include <atomic>
#include <cstdint>

namespace midi {

// Ticks counted by the tick timer. Atomic because the timer runs in a thread of its own.
extern std::atomic<int64_t> tick_counter;

// The tick timer's period for a tempo of tempo beats per minute (at least 1), in the
// hardware timer units of 1193181 per second: 96 calls per quarter note.
constexpr long tick_period(int tempo) {
    return 71590860L / (tempo * 96L);
}

}  // namespace midi
