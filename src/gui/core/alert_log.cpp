// Appends an alert's lines to the file QUARVALERTLOG names.
#include "gui/core/alert_log.h"

#include <cstdio>
#include <cstdlib>

namespace gui {

void log_alert(const char* line1, const char* line2, const char* line3) {
    const char* path = std::getenv("QUARVALERTLOG");
    if (path == nullptr) return;
    std::FILE* log = std::fopen(path, "a");
    if (log == nullptr) return;
    std::fprintf(log, "%s|%s|%s\n", line1 ? line1 : "", line2 ? line2 : "", line3 ? line3 : "");
    std::fclose(log);
}

}  // namespace gui
