// What the file selector lists in place of drive letters: the root directory and the
// user's home directory, each a place to jump to.
#pragma once

#include <string>
#include <vector>

namespace gui {

// "/" and, when home names a directory other than the root, home ending in "/".
std::vector<std::string> drive_entries(const char* home);

// Index of the entry that starts path (the longest one when several do), else 0.
int drive_index_for_path(const std::vector<std::string>& drives, const char* path);

}  // namespace gui
