// Parameter text and its value.
#include "interp/parameter.h"

#include <cmath>
#include <cstdlib>

namespace interp {

static bool is_parameter_char(char c) {
    return (c >= '0' && c <= '9') || c == '.' || c == ')';
}

// The longest prefix of text that reads as a decimal number, as strtod reads it. Most
// parameters are short integers or decimals: a mantissa of at most 15 digits divided by
// an exact power of ten is correctly rounded, so it equals strtod's result and saves
// its cost on productions full of parameters.
static double numeric_prefix(const char* text) {
    static const double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                          1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const char* p = text;
    bool negative = false;
    if (*p == '-' || *p == '+') negative = *p++ == '-';
    double mantissa = 0.0;
    int digits = 0, decimals = 0;
    bool point = false;
    for (;; ++p) {
        if (*p >= '0' && *p <= '9') {
            mantissa = mantissa * 10.0 + (*p - '0');
            ++digits;
            if (point) ++decimals;
        } else if (*p == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (digits == 0) return 0.0;
    if (digits > 15) return std::strtod(text, nullptr);
    const double value = mantissa / kPowersOfTen[decimals];
    return negative ? -value : value;
}

WideParameter read_wide_parameter_text(ProductionCursor& cursor) {
    char text[kParameterChars + 1];
    int n = 0;
    char c = cursor.advance();
    if (c == '(') {
        c = cursor.advance();
        if (c == '-' || c == '+') {
            text[n++] = c;
            c = cursor.advance();
        }
    }
    while (is_parameter_char(c)) {
        if (n < kParameterChars) text[n++] = c;
        c = cursor.advance();
    }
    if (n == 0) return {0.0, false};
    text[n] = '\0';
    return {numeric_prefix(text), true};
}

Parameter read_parameter_text(ProductionCursor& cursor) {
    const WideParameter wide = read_wide_parameter_text(cursor);
    return {static_cast<float>(wide.value), wide.given};
}

ReadParameter read_parameter_text(const char* s, const char* end) {
    ProductionCursor cursor{s, static_cast<size_t>(end - s), 0};
    const Parameter parameter = read_parameter_text(cursor);
    return {parameter, s + cursor.pos};
}

ReadWideParameter read_wide_parameter_text(const char* s, const char* end) {
    ProductionCursor cursor{s, static_cast<size_t>(end - s), 0};
    const WideParameter parameter = read_wide_parameter_text(cursor);
    return {parameter, s + cursor.pos};
}

int32_t integer_parameter(double value, int32_t modulus) {
    if (value > -2147483649.0 && value < 2147483648.0) return static_cast<int32_t>(value);
    const double remainder = std::fmod(std::trunc(value), static_cast<double>(modulus));
    return static_cast<int32_t>(value > 0.0 ? remainder + modulus : remainder - modulus);
}

}  // namespace interp
