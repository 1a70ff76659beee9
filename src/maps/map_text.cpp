// Text helpers of the map files.
#include "maps/map_text.h"

#include <cctype>
#include <cstring>

namespace maps {

std::string without_white_space(const char* text) {
    std::string result;
    for (const char* p = text; *p != '\0'; ++p) {
        // The cast is needed because isspace is undefined for the negative values a plain char can
        // hold.
        if (!std::isspace(static_cast<unsigned char>(*p))) result += *p;
    }
    return result;
}

const char* file_name_part(const char* path) {
    const char* name = path;
    for (const char* p = path; *p != '\0'; ++p) {
        // The last separator wins, so "a/b.map" gives "b.map" and "a/" an empty name.
        if (*p == '/' || *p == '\\' || *p == ':') name = p + 1;
    }
    return name;
}

}  // namespace maps
