// The View settings and the choices of the View dialog's radio groups.
#include "draw/view_settings.h"

#include <strings.h>

namespace draw {

const float kSizeDivisors[kSizeChoices] = {1.0f, 2.0f, 3.0f, 4.0f, 8.0f};
const char* const kFileTypes[kFileTypeChoices] = {"BMP", "PCX", "TGA"};

ViewSettings view_settings;

int size_choice(float size_divisor) {
    for (int i = 0; i < kSizeChoices; ++i)
        if (size_divisor == kSizeDivisors[i]) return i;
    return 0;
}

int file_type_choice(const char* file_type) {
    for (int i = 0; i < kFileTypeChoices; ++i)
        if (strcasecmp(file_type, kFileTypes[i]) == 0) return i;
    return -1;
}

}  // namespace draw
