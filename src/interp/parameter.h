// The numeric parameter that may follow a symbol of the production, as in F(12.5),
// +(-30) or F5.
#pragma once

#include <cstddef>
#include <cstdint>

namespace interp {

constexpr int kParameterChars = 79;  // characters of parameter text kept

// A read position in the production. The text ends at its first NUL or after length
// bytes, whichever comes first; beyond the end every character reads as NUL.
struct ProductionCursor {
    const char* text;
    size_t length;  // bytes
    size_t pos;     // index of the current symbol

    char current() const { return pos < length ? text[pos] : '\0'; }
    char advance() {
        ++pos;
        return current();
    }
};

struct Parameter {
    float value;  // 0 when absent
    bool given;   // some parameter text was written
};

// A parameter's value as written, for the symbols that take an integer from it: single
// precision would round 4294967297 to 4294967296.
struct WideParameter {
    double value;  // 0 when absent
    bool given;
};

// The integer of a parameter that a symbol uses modulo modulus: its value truncated
// toward zero when 32 bits hold that, else a value of the same sign, beyond the modulus,
// with the same remainder.
int32_t integer_parameter(double value, int32_t modulus);

// Reads the parameter after the current symbol and leaves the character that ended it
// as the current symbol. A sign counts only right after "("; ")" and any digits or
// points after it are consumed too; the value is the longest numeric prefix of the text.
Parameter read_parameter_text(ProductionCursor& cursor);  // the symbol has parameter text
WideParameter read_wide_parameter_text(ProductionCursor& cursor);

// Whether c, right after a symbol, begins its parameter text.
inline bool starts_parameter(char c) {
    return c == '(' || (c >= '0' && c <= '9') || c == '.' || c == ')';
}

inline Parameter read_parameter(ProductionCursor& cursor) {
    // Most symbols have no parameter: the next character is another symbol.
    const char c = cursor.advance();
    if (!starts_parameter(c)) return {0.0f, false};
    --cursor.pos;
    return read_parameter_text(cursor);
}

inline WideParameter read_wide_parameter(ProductionCursor& cursor) {
    const char c = cursor.advance();
    if (!starts_parameter(c)) return {0.0, false};
    --cursor.pos;
    return read_wide_parameter_text(cursor);
}

// The pass loop's read position: two pointers that stay in registers, where the Pass's
// cursor lives in memory. The same reading rules as ProductionCursor.
struct LoopCursor {
    const char* s;    // the current symbol
    const char* end;  // one past the last byte of the text

    char current() const { return s < end ? *s : '\0'; }
    char next() const { return s + 1 < end ? s[1] : '\0'; }  // after the current symbol
    void advance() { ++s; }
};

// What read_parameter_text gives for the symbol at s, and where reading ended.
struct ReadParameter {
    Parameter parameter;
    const char* s;
};
ReadParameter read_parameter_text(const char* s, const char* end);
struct ReadWideParameter {
    WideParameter parameter;
    const char* s;
};
ReadWideParameter read_wide_parameter_text(const char* s, const char* end);

// The pass loop's read position over a text with a NUL right after it (the production's
// own): no symbol is read past the first NUL, so a read needs no test against the end.
struct TerminatedCursor {
    const char* s;    // the current symbol
    const char* end;  // one past the last byte of the text: its NUL

    char current() const { return *s; }
    // The current symbol is not the NUL, so the character after it can be read.
    char next() const { return s[1]; }
    void advance() { ++s; }
};

// read_parameter for the pass loop's cursors.
template <typename Cursor>
__attribute__((always_inline)) inline Parameter read_parameter(Cursor& cursor) {
    if (!starts_parameter(cursor.next())) {
        cursor.advance();
        return {0.0f, false};
    }
    const ReadParameter read = read_parameter_text(cursor.s, cursor.end);
    cursor.s = read.s;
    return read.parameter;
}

// read_wide_parameter for the pass loop's cursors.
template <typename Cursor>
inline WideParameter read_wide_parameter(Cursor& cursor) {
    if (!starts_parameter(cursor.next())) {
        cursor.advance();
        return {0.0, false};
    }
    const ReadWideParameter read = read_wide_parameter_text(cursor.s, cursor.end);
    cursor.s = read.s;
    return read.parameter;
}

}  // namespace interp
