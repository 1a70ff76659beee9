// The player window: piano roll, position bar, tempo slider and the buttons that play,
// pause, loop, seek and save the piece in the midinotelists.
#pragma once

namespace midi {

// Runs the window until "&New", "E&xit" or Esc closes it. The tick timer must run.
void run_player_window();

// The rule file name the window shows (set when an interpretation ends).
void set_player_rule_file_name(const char* name);

// True while the window runs.
bool player_window_open();

// Called on every idle cycle of the window, after the playback step (null: none).
void set_player_idle_hook(void (*hook)());

// While the window runs: the midinotelists hold a new piece. Playback goes on with it
// from the tick it stood at, or from the start when the new piece is shorter; the roll,
// the bar, the tempo and the rule file name are drawn anew.
void replace_player_piece();

// A line of text above the piano roll (the window has no status line of its own).
void show_player_status(const char* text);

}  // namespace midi
