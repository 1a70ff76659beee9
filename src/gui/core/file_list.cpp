// Reads and sorts one directory for the file selector, through its extension filter.
#include "gui/core/file_list.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "gui/core/path_rules.h"

namespace gui {

static bool is_directory_entry(const std::string& entry) {
    // back() needs a non-empty entry.
    return entry.back() == '/';
}

// Directories sort before files; within a group plain byte order.
static bool entry_before(const std::string& a, const std::string& b) {
    bool a_dir = is_directory_entry(a);
    bool b_dir = is_directory_entry(b);
    if (a_dir != b_dir) return a_dir;
    return a < b;
}

void insert_entry(FileList& list, const char* name, bool is_directory) {
    if (std::strcmp(name, ".") == 0) return;
    // The limit applies in the order names arrive, so a full list refuses even a name that would
    // sort first.
    if (list.entries.size() >= static_cast<size_t>(kMaxFileEntries)) return;
    std::string entry = name;
    if (is_directory) entry += '/';
    // The comparison includes the added "/": directory "a-b/" goes before "a/" because '-' is less
    // than '/'.
    auto at = std::upper_bound(list.entries.begin(), list.entries.end(), entry, entry_before);
    list.entries.insert(at, entry);
}

static int read_directory(FileList& list, const char* filter) {
    // The directory is empty when path held no "/"; the names passed to stat are then relative to
    // the current directory too.
    DIR* dir = opendir(list.directory.empty() ? "." : list.directory.c_str());
    if (dir == nullptr) return -1;
    bool at_root = list.directory == "/";
    int result = 0;
    for (;;) {
        // readdir returns null both at the end and on failure, and only errno tells them apart. It
        // is cleared each round because a failed stat below may have set it.
        errno = 0;
        struct dirent* entry = readdir(dir);
        if (entry == nullptr) {
            if (errno != 0) result = -1;
            break;
        }
        const char* name = entry->d_name;
        if (name[0] == '.' && (std::strcmp(name, "..") != 0 || at_root)) continue;
        // stat follows links, so a link to a directory is listed as one; what is neither
        // a directory nor a regular file (devices, sockets, broken links) is left out.
        struct stat info;
        std::string full = list.directory + name;
        if (stat(full.c_str(), &info) != 0) continue;
        bool is_directory = S_ISDIR(info.st_mode);
        if (!is_directory && !S_ISREG(info.st_mode)) continue;
        if (!is_directory && !filter_matches(filter, name)) continue;
        insert_entry(list, name, is_directory);
    }
    closedir(dir);
    return result;
}

int scan_directory(FileList& list, const char* path, const char* filter) {
    try {
        list.entries.clear();
        list.directory.assign(path, directory_length(path));
        list.entries.reserve(kMaxFileEntries);
        return read_directory(list, filter);
    } catch (const std::bad_alloc&) {
        list.entries.clear();
        return -2;
    }
}

}  // namespace gui
