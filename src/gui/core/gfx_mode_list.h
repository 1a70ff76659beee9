// The choices of the graphics mode dialog: the order in which graphics drivers are
// offered, and the fixed list of screen resolutions.
#pragma once

#include <string>
#include <vector>

namespace gui {

constexpr int kAutodetectDriver = 0;  // the entry "Autodetect": the library chooses
constexpr int kMaxDriverEntries = 255;

struct DriverEntry {
    int id;            // the library's four-letter driver id, kAutodetectDriver for "Autodetect"
    std::string name;  // shown in the list
};

struct Resolution {
    const char* label;  // shown in the list, "640x480"
    int width;          // pixels
    int height;         // pixels
};

constexpr int kResolutionCount = 5;
extern const Resolution kResolutions[kResolutionCount];

// Sorts the driver list: "Autodetect" first, then the drivers whose id is in preferred,
// in that order, then all others by name ignoring letter case.
void sort_driver_entries(std::vector<DriverEntry>& entries, const std::vector<int>& preferred);

}  // namespace gui
