#include "gui/alerts.h"

#include <allegro.h>

#include <cstdio>
#include <cstdlib>

#include "gui/event_log.h"

namespace gui {

static void log_alert(const char* line1, const char* line2, const char* line3) {
    const char* path = std::getenv("QUARVALERTLOG");
    if (path == nullptr) return;
    std::FILE* log = std::fopen(path, "a");
    if (log == nullptr) return;
    std::fprintf(log, "%s|%s|%s\n", line1 ? line1 : "", line2 ? line2 : "", line3 ? line3 : "");
    std::fclose(log);
}

int alert_box(const char* line1, const char* line2, const char* line3, const char* button1,
              const char* button2, const char* button3, int key1, int key2, int key3) {
    log_alert(line1, line2, line3);
    expect_alert(line1);
    if (button3 == nullptr) return alert(line1, line2, line3, button1, button2, key1, key2);
    return alert3(line1, line2, line3, button1, button2, button3, key1, key2, key3);
}

}  // namespace gui
