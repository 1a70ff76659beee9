// The playback clock at the player's tempo.
#pragma once

namespace midi {

// Runs the tick clock at tempo beats per minute (at least 1), 96 ticks per quarter note,
// from the tick it stands at.
void start_tick_timer(int tempo);

}  // namespace midi
