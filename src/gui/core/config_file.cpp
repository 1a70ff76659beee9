// The line end of a hand-written file is not part of the path: editors add one when they
// save, and a path that keeps it names no file.
#include "gui/core/config_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/report.h"
#include "base/safe_file.h"
#include "base/settings.h"

namespace gui {

char editor_path[kEditorPathSize] = "";
static const char kFollowLine[] = "follow files";

const char* configuration_path() {
    const char* named = std::getenv("QUARVCFG");
    return named != nullptr && named[0] != '\0' ? named : kConfigFileName;
}

int read_configuration() {
    const char* path = configuration_path();
    int error = 0;
    std::FILE* in = base::open_for_reading(path, "r", &error);
    if (in == nullptr) {
        // No file is the usual start; one that is there and cannot be read is told.
        if (error != ENOENT) base::report_message(base::read_error_text(path, error).c_str());
        return -1;
    }
    char line[kEditorPathSize];
    if (std::fgets(line, sizeof line, in) == nullptr) line[0] = '\0';
    // Only a line of its own switches following on, never the end of a long editor line.
    bool line_ended = std::strchr(line, '\n') != nullptr;
    char next[64];
    while (std::fgets(next, sizeof next, in) != nullptr) {
        bool whole = std::strchr(next, '\n') != nullptr || std::feof(in);
        next[std::strcspn(next, "\r\n")] = '\0';
        if (line_ended && whole && std::strcmp(next, kFollowLine) == 0)
            base::settings.follow_files = 1;
        line_ended = whole;
    }
    error = base::read_error(in);
    std::fclose(in);
    if (error != 0) {
        base::report_message(base::read_error_text(path, error).c_str());
        return -1;
    }
    line[std::strcspn(line, "\r\n")] = '\0';
    std::memcpy(editor_path, line, sizeof line);
    return 0;
}

int write_configuration() {
    base::SafeSave save;
    if (base::begin_save(save, kConfigFileName) != 0) {
        base::report_message(base::write_error_text(kConfigFileName, save.error).c_str());
        return -1;
    }
    bool failed = std::fputs(editor_path, save.stream) == EOF;
    if (base::settings.follow_files && std::fprintf(save.stream, "\n%s", kFollowLine) < 0)
        failed = true;
    if (base::end_save(save, failed ? -1 : 0) != 0) {
        base::report_message(base::write_error_text(kConfigFileName, save.error).c_str());
        return -1;
    }
    return 0;
}

}  // namespace gui
