// Splitting a line of the interpret-limits view into its columns.
#include "maps/limit_line_columns.h"

namespace maps {

static bool blank(char c) {
    return c == ' ' || c == '\t';
}

// Takes the last word off text (trailing blanks first) and returns it.
static std::string take_last_word(std::string& text) {
    size_t end = text.size();
    while (end > 0 && blank(text[end - 1])) --end;
    size_t start = end;
    while (start > 0 && !blank(text[start - 1])) --start;
    std::string word = text.substr(start, end - start);
    text.erase(start);
    return word;
}

LimitColumns split_limit_line(const char* line) {
    std::string rest = line;
    LimitColumns columns;
    columns.maximum = take_last_word(rest);
    columns.minimum = take_last_word(rest);
    while (!rest.empty() && blank(rest.back())) rest.pop_back();
    size_t start = 0;
    while (start < rest.size() && blank(rest[start])) ++start;
    columns.name = rest.substr(start);
    return columns;
}

}  // namespace maps
