// Reads sound driver ids from the command line, as numbers or four letters.
#include "midi/driver_id.h"

#include <cctype>
#include <climits>
#include <cstdint>
#include <cstring>

namespace midi {

// Only the first character after a sign is tested, so "12AB" counts as a number and is read as 12,
// not as an id.
static bool is_number(const char* text) {
    if (*text == '-' || *text == '+') ++text;
    return std::isdigit(static_cast<unsigned char>(*text)) != 0;
}

bool read_leading_number(const char* text, long minimum, long maximum, long* number) {
    while (std::isspace(static_cast<unsigned char>(*text))) ++text;
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+') ++text;
    long long magnitude = 0;
    // Below this bound, magnitude * 10 + 9 still fits 64 bits. Further digits are then dropped,
    // but the value is already far outside an int, so parse_driver_value still rejects it.
    const long long bound = static_cast<long long>(INT64_MAX) / 10 - 10;
    for (; std::isdigit(static_cast<unsigned char>(*text)); ++text)
        if (magnitude < bound) magnitude = magnitude * 10 + (*text - '0');
    const long long value = negative ? -magnitude : magnitude;
    if (value < minimum || value > maximum) return false;
    *number = static_cast<long>(value);
    return true;
}

static bool is_id_letter(char c) {
    return c >= ' ' && c <= '~';
}

bool parse_driver_value(const char* value, int* driver) {
    // The length is tested first, so "-1" and "FLSYN" both go to the number branch, where the
    // latter reads as 0.
    if (std::strlen(value) == 4 && !is_number(value)) {
        for (int i = 0; i < 4; ++i)
            if (!is_id_letter(value[i])) return false;
        *driver = driver_id(value[0], value[1], value[2], value[3]);
        return true;
    }
    long number = 0;
    if (!read_leading_number(value, INT_MIN, INT_MAX, &number)) return false;
    *driver = static_cast<int>(number);
    return true;
}

const char* driver_letters(int id, char* buffer) {
    for (int i = 0; i < 4; ++i) {
        // Takes the highest byte first, the reverse of driver_id: 0x464C5359 gives F, L, S, Y.
        char c = static_cast<char>((static_cast<unsigned>(id) >> (24 - 8 * i)) & 0xFF);
        if (!std::isprint(static_cast<unsigned char>(c))) {
            // Discards letters already stored, so the caller never sees part of an id.
            buffer[0] = '\0';
            return buffer;
        }
        buffer[i] = c;
    }
    buffer[4] = '\0';
    return buffer;
}

}  // namespace midi
