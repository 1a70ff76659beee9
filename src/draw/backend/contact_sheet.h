// The contact sheet of a batch of variations: every variation's picture as a thumbnail
// in a grid, labelled, failed ones marked, saved as one picture.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace draw {

struct SheetEntry {
    std::string picture;  // the variation's saved picture; empty or unreadable: no drawing
    std::string label;    // under the thumbnail: "seed 17"
    std::string detail;   // the line under the label: "1204 notes"
    bool failed;          // marked with a cross and its label in red
};

// Lays the entries out in rows and saves the sheet to path (format from its extension,
// as pictures). Returns 0, or -1 with an error text.
int save_contact_sheet(const char* path, const std::vector<SheetEntry>& entries, char* error,
                       size_t error_size);

}  // namespace draw
