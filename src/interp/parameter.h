// The numeric parameter that may follow a symbol of the production, as in F(12.5),
// +(-30) or F5.
#pragma once

#include <cstddef>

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

// Reads the parameter after the current symbol and leaves the character that ended it
// as the current symbol. A sign counts only right after "("; ")" and any digits or
// points after it are consumed too; the value is the longest numeric prefix of the text.
Parameter read_parameter_text(ProductionCursor& cursor);  // the symbol has parameter text
inline Parameter readParameter(ProductionCursor& cursor) {
    // Most symbols have no parameter: the next character is another symbol.
    const char c = cursor.advance();
    if (c != '(' && !((c >= '0' && c <= '9') || c == '.' || c == ')')) return {0.0f, false};
    --cursor.pos;
    return read_parameter_text(cursor);
}

}  // namespace interp
