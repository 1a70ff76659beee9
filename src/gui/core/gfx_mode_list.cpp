// Orders the graphics drivers for the mode dialog and lists its resolutions.
#include "gui/core/gfx_mode_list.h"

#include <strings.h>

#include <algorithm>

namespace gui {

const Resolution kResolutions[kResolutionCount] = {
    {"640x480", 640, 480},     {"800x600", 800, 600},     {"1024x768", 1024, 768},
    {"1280x1024", 1280, 1024}, {"1600x1200", 1600, 1200},
};

// Rank of an entry: 0 for "Autodetect", 1 + position for a preferred driver, after all
// of those for the rest, which sort among themselves by name.
static size_t driver_rank(const DriverEntry& entry, const std::vector<int>& preferred) {
    if (entry.id == kAutodetectDriver) return 0;
    auto at = std::find(preferred.begin(), preferred.end(), entry.id);
    return 1 + static_cast<size_t>(at - preferred.begin());
}

void sort_driver_entries(std::vector<DriverEntry>& entries, const std::vector<int>& preferred) {
    std::stable_sort(entries.begin(), entries.end(),
                     [&preferred](const DriverEntry& a, const DriverEntry& b) {
                         size_t rank_a = driver_rank(a, preferred);
                         size_t rank_b = driver_rank(b, preferred);
                         if (rank_a != rank_b) return rank_a < rank_b;
                         return strcasecmp(a.name.c_str(), b.name.c_str()) < 0;
                     });
}

}  // namespace gui
