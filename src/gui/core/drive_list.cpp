// The file selector's drive list (root and home) and which entry a path lies under.
#include "gui/core/drive_list.h"

#include <climits>
#include <cstring>

#include "gui/core/path_rules.h"

namespace gui {

// Builds the places to jump to, with the root at index 0, where the lookup falls back when no
// entry starts the path. Entries end in "/", so its prefix test compares whole directory names:
// "/home/al/" does not start "/home/alice/x".
std::vector<std::string> drive_entries(const char* home) {
    std::vector<std::string> drives{"/"};
    if (home == nullptr || home[0] != '/' || std::strlen(home) >= PATH_MAX - 1) return drives;
    char path[PATH_MAX];
    std::strcpy(path, home);
    std::strcat(path, "/");
    if (normalise_path(path, sizeof path) == 0 && std::strcmp(path, "/") != 0)
        drives.push_back(path);
    return drives;
}

int drive_index_for_path(const std::vector<std::string>& drives, const char* path) {
    int best = 0;
    size_t best_length = 0;
    for (size_t i = 0; i < drives.size(); ++i) {
        const std::string& drive = drives[i];
        // Only a strictly longer match replaces the best: "/home/al/x" matches "/" first, then
        // "/home/al/" with 9 characters wins.
        if (drive.size() > best_length && std::strncmp(path, drive.c_str(), drive.size()) == 0) {
            best = static_cast<int>(i);
            best_length = drive.size();
        }
    }
    return best;
}

}  // namespace gui
