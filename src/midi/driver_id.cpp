#include "midi/driver_id.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace midi {

static bool is_number(const char* text) {
    if (*text == '-' || *text == '+') ++text;
    return std::isdigit(static_cast<unsigned char>(*text)) != 0;
}

int parse_driver_value(const char* value) {
    if (std::strlen(value) == 4 && !is_number(value))
        return driver_id(value[0], value[1], value[2], value[3]);
    return std::atoi(value);
}

const char* driver_letters(int id, char* buffer) {
    for (int i = 0; i < 4; ++i) {
        char c = static_cast<char>((static_cast<unsigned>(id) >> (24 - 8 * i)) & 0xFF);
        if (!std::isprint(static_cast<unsigned char>(c))) {
            buffer[0] = '\0';
            return buffer;
        }
        buffer[i] = c;
    }
    buffer[4] = '\0';
    return buffer;
}

}  // namespace midi
