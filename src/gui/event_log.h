// A log of what takes the user's input, for tests that drive the window: with
// QUARVEVENTLOG naming a file, a line is added each time another dialog, alert or menu
// has been drawn and starts reading the mouse and keyboard, and an "input" line each time
// the keys, buttons and pointer moves sent so far have been dealt with. A test waits for
// those lines before it types or clicks again, instead of waiting for a fixed time.
#pragma once

namespace gui {

// Starts the log when QUARVEVENTLOG is set; does nothing otherwise.
void install_event_log();

// Names a dialog whose objects show no plain text (the main window): its line then
// reads "dialog NAME".
void name_dialog(const void* dialog, const char* name);

// The window is back after an outside program: the dialog that reads input next is
// logged again, even if it is the one that was active before.
void log_window_back();

// The next dialog that opens is the alert with this first line: its line reads
// "alert LINE". Alerts are built by the library, out of our reach.
void expect_alert(const char* line);

}  // namespace gui
