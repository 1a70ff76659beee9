// The first free name of a numbered picture series.
#include "draw/picture_names.h"

#include <sys/stat.h>

#include <cstdio>

namespace draw {

static bool exists(const char* path) {
    struct stat st;
    return stat(path, &st) == 0;
}

int free_picture_name(const char* format, int count, const char* file_type, char* name,
                      size_t size) {
    for (int n = 0; n < count; ++n) {
        std::snprintf(name, size, format, n, file_type);
        if (!exists(name)) return 0;
    }
    return -1;
}

}  // namespace draw
