// The playback clock's timer: Allegro calls the tick routine 96 times per quarter note.
#pragma once

namespace midi {

// Installs the tick routine at the rate of tempo beats per minute (at least 1), or only
// changes its rate when it runs already. No free timer slot is a fatal error.
void start_tick_timer(int tempo);

}  // namespace midi
