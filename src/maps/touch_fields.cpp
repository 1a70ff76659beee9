// Strict reading: a touch the user mistyped should be told, not stored as something else.
#include "maps/touch_fields.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "maps/map_model.h"

namespace maps {

void fill_touch_fields(TouchFields& fields) {
    std::snprintf(fields.time_text, sizeof fields.time_text, "%d", human_touch.time_ms);
    std::snprintf(fields.velocity_text, sizeof fields.velocity_text, "%d", human_touch.velocity);
}

// A whole number from 0 to most, blanks around it allowed, a blank field 0.
static bool read_amount(const char* text, int most, int* value) {
    char* end = nullptr;
    errno = 0;
    const long number = std::strtol(text, &end, 10);
    while (*end == ' ') ++end;
    if (end == text) {
        while (*text == ' ') ++text;
        if (*text != '\0') return false;
        *value = 0;
        return true;
    }
    if (errno != 0 || *end != '\0' || number < 0 || number > most) return false;
    *value = static_cast<int>(number);
    return true;
}

bool store_touch_fields(const TouchFields& fields) {
    int time_ms = 0, velocity = 0;
    if (!read_amount(fields.time_text, kMostHumanizeTime, &time_ms) ||
        !read_amount(fields.velocity_text, kMostHumanizeVelocity, &velocity))
        return false;
    if (time_ms != human_touch.time_ms || velocity != human_touch.velocity) maps_changed = 1;
    human_touch.time_ms = time_ms;
    human_touch.velocity = velocity;
    return true;
}

}  // namespace maps
