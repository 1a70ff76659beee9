// The file selector's path editing rules, with no screen: normalising, completing,
// the characters taken and what Enter does.
#include "gui/core/path_rules.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace gui {

// Edits and judges path text in the caller's buffer; the disk is asked only for the current
// directory and for whether a path is a directory. Functions that lengthen a path count its
// closing null and check the size before they write, so a failure leaves the buffer untouched. The
// two extension functions split the filters between them, one taking single extensions and the
// other lists, and both skip names that already have a dot.
static const char kFilterSeparators[] = " ,;";

int normalise_path(char* path, size_t size) {
    if (path[0] == '\0') return 0;
    std::string full;
    if (path[0] != '/') {
        char cwd[PATH_MAX];
        if (getcwd(cwd, sizeof cwd) == nullptr) return -1;
        full = cwd;
        full += '/';
    }
    full += path;

    // Split into parts, dropping empty ones and ".", and letting ".." eat its parent; a
    // ".." at the root stays at the root, as the file system itself has it.
    std::vector<std::string> parts;
    // Set anew for each part, so the last one decides: "/a/b/.." becomes "/a/".
    bool ends_as_directory = false;
    size_t start = 0;
    while (start < full.size()) {
        size_t end = full.find('/', start);
        if (end == std::string::npos) end = full.size();
        std::string part = full.substr(start, end - start);
        start = end + 1;
        ends_as_directory = part.empty() || part == "." || part == "..";
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    // The loop stops before the empty part behind a final "/": in "/a/" the last part it sees is
    // "a", which clears the flag.
    if (full.back() == '/') ends_as_directory = true;

    std::string result;
    for (const std::string& part : parts) result += "/" + part;
    if (result.empty() || ends_as_directory) result += '/';
    if (result.size() + 1 > size) return -1;
    std::memcpy(path, result.c_str(), result.size() + 1);
    return 0;
}

// "/a/b" gives 3 and "b" gives 0, so path plus this length is the file name in both cases.
size_t directory_length(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash == nullptr ? 0 : static_cast<size_t>(slash - path) + 1;
}

bool has_file_name(const char* path) {
    size_t length = std::strlen(path);
    return length > 0 && path[length - 1] != '/';
}

bool filter_is_single(const char* filter) {
    return filter != nullptr && filter[0] != '\0' &&
           std::strpbrk(filter, kFilterSeparators) == nullptr;
}

bool filter_matches(const char* filter, const char* name) {
    if (filter == nullptr) return true;
    const char* dot = std::strrchr(name, '.');
    const char* extension = dot == nullptr ? "" : dot + 1;
    size_t extension_length = std::strlen(extension);
    bool any = false;
    for (const char* p = filter; *p != '\0';) {
        size_t length = std::strcspn(p, kFilterSeparators);
        if (length > 0) {
            any = true;
            // The lengths must agree first, or "l" in the filter would also pass "ls".
            if (length == extension_length && strncasecmp(p, extension, length) == 0) return true;
        }
        p += length;
        if (*p != '\0') ++p;
    }
    // A filter of separators alone names no extension and passes every name.
    return !any;
}

int add_default_extension(char* path, size_t size, const char* filter) {
    if (!filter_is_single(filter)) return 0;
    if (std::strchr(path + directory_length(path), '.') != nullptr) return 0;
    size_t length = std::strlen(path);
    size_t filter_length = std::strlen(filter);
    // The two ones are the dot and the closing null: "/a/song" with "ls" needs 7 + 1 + 2 + 1 = 11
    // bytes.
    if (length + 1 + filter_length + 1 > size) return -1;
    path[length] = '.';
    std::memcpy(path + length + 1, filter, filter_length + 1);
    return 0;
}

int add_save_extension(char* path, size_t size, const char* filter, const char* proposal) {
    if (filter == nullptr || filter[0] == '\0' || filter_is_single(filter)) return 0;
    if (std::strchr(path + directory_length(path), '.') != nullptr) return 0;
    std::string extension;
    const char* proposed_name = proposal + directory_length(proposal);
    const char* dot = std::strrchr(proposed_name, '.');
    // With the filter "l;ls;qv", the proposal "old.qv" turns "new" into "new.qv", while "old.txt"
    // is not listed and gives "new.l".
    if (dot != nullptr && dot[1] != '\0' && filter_matches(filter, proposed_name)) {
        extension = dot + 1;
    } else {
        const char* first = filter + std::strspn(filter, kFilterSeparators);
        extension.assign(first, std::strcspn(first, kFilterSeparators));
    }
    // Without this, a filter of separators alone could leave a bare dot at the end of the path.
    if (extension.empty()) return 0;
    size_t length = std::strlen(path);
    if (length + 1 + extension.size() + 1 > size) return -1;
    path[length] = '.';
    std::memcpy(path + length + 1, extension.c_str(), extension.size() + 1);
    return 0;
}

bool path_char_accepted(int c) {
    return c == '\b' || (c >= 32 && c <= 127);
}

EnterAction path_enter_action(const char* path) {
    size_t length = std::strlen(path);
    if (length > 0 && path[length - 1] == '/') return EnterAction::kRescan;
    struct stat info;
    // stat follows links, so a link to a directory is entered too. A path it cannot find, such as
    // a new file's name, is accepted as the answer.
    if (length > 0 && stat(path, &info) == 0 && S_ISDIR(info.st_mode))
        return EnterAction::kEnterDirectory;
    return EnterAction::kAccept;
}

}  // namespace gui
