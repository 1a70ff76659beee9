// The capture log: every MIDI message that goes out, one line each, with its time in
// milliseconds since the player opened, so that tests can check order and timing.
//
// Format, one message per line, bytes in upper-case hexadecimal:
//     <milliseconds> <status> [<data1> [<data2>]]      e.g. "250 80 3C 00"
// and, each time a player window opens (which restarts the clock), the line
//     # player opened at <milliseconds of the monotonic clock>
// which lets a test place its own actions (read from CLOCK_MONOTONIC) on the log's time.
#pragma once

#include "midi/midi_message.h"

namespace midi {

// Opens (truncates) the log file. Returns 0, or -1 when it cannot be written.
int open_capture_log(const char* path);
void close_capture_log();

// Restarts the log's clock and marks the place in the log.
void restart_capture_clock();

// Appends one message with the milliseconds since the clock was last restarted.
void write_captured(const MidiMessage& message);

}  // namespace midi
