// Linux names may hold "\" and ":" as ordinary characters, so only "/" separates.
#include "rules/file_names.h"

#include <cstdio>
#include <cstring>

namespace rules {

const char* name_part(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash != nullptr ? slash + 1 : path;
}

// Copies the first length characters of text, cut to size - 1, and ends them. Names are
// cut on purpose here, so this says so rather than leaving snprintf to warn of it.
static void copy_cut(char* destination, size_t size, const char* text, size_t length) {
    if (length > size - 1) length = size - 1;
    std::memmove(destination, text, length);
    destination[length] = '\0';
}

void replace_extension(const char* source, char* destination, const char* extension, size_t size) {
    if (source[0] == '\0' || size == 0) return;
    const char* dot = std::strrchr(name_part(source), '.');
    size_t keep = dot != nullptr ? static_cast<size_t>(dot - source) + 1 : std::strlen(source);
    // Through a copy: the destination may be the source itself.
    char result[kFileNameSize * 2];
    copy_cut(result, sizeof result, source, keep);
    const size_t stem = std::strlen(result);
    copy_cut(result + stem, sizeof result - stem, extension, std::strlen(extension));
    copy_cut(destination, size, result, std::strlen(result));
}

void set_rule_file_names(RuleSet& set, const char* path) {
    // The copy allows path to be a buffer of set itself, which snprintf must not read while
    // writing.
    char copy[kFileNameSize];
    std::snprintf(copy, sizeof copy, "%s", path);
    std::snprintf(set.rule_file_path, sizeof set.rule_file_path, "%s", copy);
    std::snprintf(set.rule_file_name, sizeof set.rule_file_name, "%s", name_part(copy));
    replace_extension(copy, set.production_file_name, "out");
    replace_extension(copy, set.midi_file_name, "mid");
    replace_extension(copy, set.mutation_file_name, "qv");
    // For a path ending in "/" the name part is empty and replace_extension writes nothing;
    // without this the previous title would stay.
    set.production_title[0] = '\0';
    replace_extension(name_part(copy), set.production_title, "");
}

void untaken_file_name(const char* path, char* destination, bool (*taken)(const char*),
                       size_t size) {
    char source[kFileNameSize];
    std::snprintf(source, sizeof source, "%s", path);
    const char* dot = std::strrchr(name_part(source), '.');
    const int stem = static_cast<int>(dot != nullptr ? dot - source : std::strlen(source));
    const char* extension = dot != nullptr ? dot : "";
    char candidate[kFileNameSize * 2];
    std::snprintf(candidate, sizeof candidate, "%s", source);
    for (int n = 2; taken(candidate) && n < 100000; ++n)
        std::snprintf(candidate, sizeof candidate, "%.*s-%d%s", stem, source, n, extension);
    if (size > 0) copy_cut(destination, size, candidate, std::strlen(candidate));
}

void set_production_file_names(RuleSet& set, const char* path) {
    char copy[kFileNameSize];
    std::snprintf(copy, sizeof copy, "%s", path);
    replace_extension(copy, set.midi_file_name, "mid");
    set.production_title[0] = '\0';
    replace_extension(name_part(copy), set.production_title, "");
}

}  // namespace rules
