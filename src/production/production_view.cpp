#include "production/production_view.h"

#include <cstdio>
#include <cstdlib>

#include "production/production_store.h"

namespace production {

std::string viewer_text() {
    if (production_length() == 0) return "(empty)";
    std::string text(production_text(), production_length());
    text += '\n';
    return text;
}

std::string length_line() {
    char line[40];
    std::snprintf(line, sizeof line, "Length: %ld", production_length());
    return line;
}

std::string megabyte_text(int size) {
    char text[16];
    std::snprintf(text, sizeof text, "%ld", static_cast<long>(size / kMegabyte));
    return text;
}

int size_from_megabytes(const char* text, int size) {
    long megabytes = std::atol(text);
    // The field holds two digits; a longer text must still not overflow the size.
    if (megabytes <= 0 || megabytes > 2047) return size;
    return static_cast<int>(megabytes * kMegabyte);
}

}  // namespace production
