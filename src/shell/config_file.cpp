// The line end of a hand-written file is not part of the path: editors add one when they
// save, and a path that keeps it names no file.
#include "shell/config_file.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shell/settings.h"

namespace shell {

char editor_path[kEditorPathSize] = "";
static const char kFollowLine[] = "follow files";

const char* configuration_path() {
    const char* named = std::getenv("QUARVCFG");
    return named != nullptr && named[0] != '\0' ? named : kConfigFileName;
}

int read_configuration() {
    std::FILE* in = std::fopen(configuration_path(), "r");
    if (in == nullptr) return -1;
    char line[kEditorPathSize];
    if (std::fgets(line, sizeof line, in) == nullptr) line[0] = '\0';
    // Only a line of its own switches following on, never the end of a long editor line.
    bool line_ended = std::strchr(line, '\n') != nullptr;
    char next[64];
    while (std::fgets(next, sizeof next, in) != nullptr) {
        bool whole = std::strchr(next, '\n') != nullptr || std::feof(in);
        next[std::strcspn(next, "\r\n")] = '\0';
        if (line_ended && whole && std::strcmp(next, kFollowLine) == 0) settings.follow_files = 1;
        line_ended = whole;
    }
    std::fclose(in);
    line[std::strcspn(line, "\r\n")] = '\0';
    std::memcpy(editor_path, line, sizeof line);
    return 0;
}

int write_configuration() {
    std::FILE* out = std::fopen(kConfigFileName, "w");
    if (out == nullptr) return -1;
    std::fputs(editor_path, out);
    if (settings.follow_files) std::fprintf(out, "\n%s", kFollowLine);
    int failed = std::ferror(out);
    if (std::fclose(out) != 0) failed = 1;
    return failed ? -1 : 0;
}

}  // namespace shell
