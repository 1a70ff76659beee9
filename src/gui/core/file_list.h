// The file selector's listing of one directory: its subdirectories and the files that
// pass the extension filter, sorted, at most kMaxFileEntries of them.
#pragma once

#include <string>
#include <vector>

namespace gui {

constexpr int kMaxFileEntries = 2048;

struct FileList {
    std::string directory;             // the listed directory, ending in "/"
    std::vector<std::string> entries;  // directories (ending in "/") first, then files
};

// Puts one name into the list: "." and names past the limit are dropped, a directory
// gets a trailing "/", and each group stays in ascending byte order (an equal name goes
// after the one already there).
void insert_entry(FileList& list, const char* name, bool is_directory);

// Empties the list and reads the directory part of path into it: subdirectories, and the
// regular files that pass filter (see filter_matches). Names that begin with "." are
// hidden and left out, except "..", which the root has none of. Returns 0, -1 when
// reading the directory failed (what was read so far stays), or -2 when memory ran out
// (the list is left empty).
int scan_directory(FileList& list, const char* path, const char* filter);

}  // namespace gui
