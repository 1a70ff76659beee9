// Alert boxes of one to three lines and one to three buttons. Every alert of the program
// goes through here, so that the tests can read what was asked: with QUARVALERTLOG set,
// each alert's lines are appended to that file before it shows.
#pragma once

namespace gui {

// Shows the alert; returns the number (1-3) of the chosen button.
int alert_box(const char* line1, const char* line2, const char* line3, const char* button1,
              const char* button2, const char* button3, int key1, int key2, int key3);

// As the three-button alert_box, laid out as the library lays its alerts out, but with
// the focus, and so Enter, on button number focused (1-3) instead of the first.
int alert_box_focused(const char* line1, const char* line2, const char* line3, const char* button1,
                      const char* button2, const char* button3, int key1, int key2, int key3,
                      int focused);

inline int alert_box(const char* line1, const char* line2, const char* line3, const char* button1,
                     const char* button2, int key1, int key2) {
    return alert_box(line1, line2, line3, button1, button2, nullptr, key1, key2, 0);
}

// One line and an "OK" button that Enter selects.
inline void alert_ok(const char* line) {
    alert_box(line, nullptr, nullptr, "OK", nullptr, 13, 0);
}

}  // namespace gui
