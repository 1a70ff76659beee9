// The player window: piano roll, position bar, tempo slider and the buttons that play,
// pause, loop, seek and save the piece in the midinotelists.
#pragma once

namespace midi {

// Runs the window until "&New", "E&xit" or Esc closes it. The tick timer must run.
void run_player_window();

// The rule file name the window shows (set when an interpretation ends).
void set_player_rule_file_name(const char* name);

}  // namespace midi
