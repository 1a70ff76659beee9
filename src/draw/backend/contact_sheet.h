// The contact sheet of a batch of variations: every variation's picture as a thumbnail
// in a grid, labelled, failed ones marked, saved as one picture. Each variation makes
// its own thumbnail from its canvas and hands it back as a small raw file, so the sheet
// never reads a full picture.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "base/result.h"

namespace draw {

// A picture shrunk to fit a cell of the sheet: palette indices, row by row.
struct Thumbnail {
    int wide = 0;  // 0: no picture
    int high = 0;
    std::vector<unsigned char> pixels;
};

// The thumbnail of the open picture (picture.h): the part save_picture would save.
// Returns ok, or a failure that says why.
base::Result thumbnail_of_picture(Thumbnail* thumbnail);

// The thumbnail as a raw file, and back; -1 (or false) when it cannot be written or read.
int save_thumbnail(const char* path, const Thumbnail& thumbnail);
bool load_thumbnail(const char* path, Thumbnail* thumbnail);

struct SheetEntry {
    Thumbnail thumbnail;  // the variation's drawing; none (wide 0): an empty cell
    std::string label;    // under the thumbnail: "seed 17"
    std::string detail;   // the line under the label: "1204 notes"
    bool failed;          // marked with a cross and its label in red
};

// Lays the entries out in rows and saves the sheet to path (format from its extension,
// as pictures). Returns ok, or a failure that says why.
base::Result save_contact_sheet(const char* path, const std::vector<SheetEntry>& entries);

}  // namespace draw
