// Cleaning works in place with one read and one write position, so a line costs one walk.
#include "rules/clean_line.h"

namespace rules {

static bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

static bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

static bool is_sign_or_point(char c) {
    return c == '+' || c == '-' || c == '.';
}

void clean_line(char* text) {
    char* out = text;
    for (const char* in = text; *in != '\0' && *in != '#' && *in != '\n'; ++in)
        if (!is_blank(*in)) *out++ = *in;
    *out = '\0';
}

bool is_number_line(const char* line) {
    if (is_digit(line[0])) return true;
    if (!is_sign_or_point(line[0])) return false;
    if (is_digit(line[1])) return true;
    return line[1] == '.' && is_digit(line[2]);
}

}  // namespace rules
