// The record of the alerts a run showed, for the tests: with QUARVALERTLOG set, each
// alert's lines are appended to that file as "line1|line2|line3" before it shows.
#pragma once

namespace gui {

// Appends the lines (null ones as empty) when QUARVALERTLOG names a file; else nothing.
void log_alert(const char* line1, const char* line2, const char* line3);

}  // namespace gui
