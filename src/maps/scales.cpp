// The built-in scales, the four scale functions and user scales typed as lists of
// half steps counted from 1.
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <new>

#include "maps/map_model.h"

namespace maps {

const BuiltinScale builtin_scales[kBuiltinScaleCount] = {
    {"twelve tone", "twelvetone", "&twelve tone", {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 12}},
    {"Major", "major", "&Major", {{0, 2, 4, 5, 7, 9, 11, 12}, 7}},
    {"Penta 1", "penta1", "&Penta 1", {{0, 4, 7, 9, 10, 12}, 5}},
    {"minor", "minor", "m&inor", {{0, 2, 3, 5, 7, 8, 11, 12}, 7}},
    {"blue 1", "blue1", "&blue 1", {{0, 2, 3, 4, 7, 8, 9, 10, 12}, 8}},
    {"whole", "whole", "&whole", {{0, 2, 4, 6, 8, 10, 12}, 6}},
    {"diminished", "diminished", "&diminished", {{0, 1, 3, 4, 6, 7, 9, 10, 12}, 8}},
};

const ScaleFunctionEntry scale_functions[kScaleFunctionCount] = {
    {"slide to", "slideto", "&slide to", slide_to},
    {"steps", "steps", "s&teps", steps},
    {"constant", "constant", "&constant", constant},
    {"ignore", "ignore", nullptr, ignore},
};

// User scale records; maps point into it, so records are never removed or moved. A scale
// read again (every Load Map of a file that defines one) is the record already there, so
// the records grow only with the scales that differ.
static std::deque<Scale> user_scales;

// The low seven bits of a result, so that -1 wraps to 127.
static int low_seven_bits(int64_t value) {
    return static_cast<int>(static_cast<uint64_t>(value) & 127u);
}

// Number of periods to add to a negative value to make it 0 or more; counting them
// one by one would take billions of steps for values near INT_MIN.
static int64_t periods_below_zero(int64_t n, int64_t period) {
    return n < 0 ? (-n + period - 1) / period : 0;
}

int slide_to(int note, const Scale& scale) {
    const int64_t period = scale.intervals[scale.count];
    const int64_t k = periods_below_zero(note, period);
    const int64_t n = note + k * period;
    const int64_t q = n / period;
    const int64_t r = n % period;
    int i = 0;
    while (i < scale.count && scale.intervals[i] < r) ++i;
    return low_seven_bits((q - k) * period + scale.intervals[i]);
}

int steps(int note, const Scale& scale) {
    const int64_t period = scale.intervals[scale.count];
    const int64_t k = periods_below_zero(note, scale.count);
    const int64_t n = note + k * scale.count;
    const int64_t q = n / scale.count;
    const int64_t r = n % scale.count;
    return low_seven_bits((q - k) * period + scale.intervals[r]);
}

int constant(int, const Scale&) {
    return 0;
}

int ignore(int note, const Scale&) {
    return low_seven_bits(note);
}

static bool is_separator(char c) {
    return c == ' ' || c == ',' || c == '\t' || c == '\r' || c == '\n';
}

const Scale* parse_user_scale(const char* text) {
    if (text == nullptr || *text == '\0') return nullptr;
    std::vector<int> degrees;
    const char* p = text;
    while (*p != '\0') {
        while (is_separator(*p)) ++p;
        if (*p == '\0') break;
        // The leading decimal integer of the token, 0 without leading digits.
        const long value = std::strtol(p, nullptr, 10);
        while (*p != '\0' && !is_separator(*p)) ++p;
        if (value <= 0) continue;
        // Degrees and the period must fit the int intervals: the scale functions divide
        // by the period and add degrees to it.
        if (value > INT_MAX) return nullptr;
        degrees.push_back(static_cast<int>(value - 1));
    }
    if (degrees.empty()) return nullptr;
    const int64_t period = static_cast<int64_t>(degrees.back() / 12) * 12 + 12 + degrees.front();
    if (period > INT_MAX) return nullptr;
    try {
        Scale scale;
        scale.count = static_cast<int>(degrees.size());
        scale.intervals = std::move(degrees);
        scale.intervals.push_back(static_cast<int>(period));
        for (const Scale& known : user_scales)
            if (known.count == scale.count && known.intervals == scale.intervals) return &known;
        user_scales.push_back(std::move(scale));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return &user_scales.back();
}

std::string format_scale(const Scale& scale) {
    std::string text;
    for (int i = 0; i < scale.count; ++i) {
        text += std::to_string(static_cast<long>(scale.intervals[i]) + 1);
        text += ' ';
    }
    return text;
}

const char* scalefn_name(ScaleFunction fn) {
    for (const ScaleFunctionEntry& entry : scale_functions) {
        if (entry.fn == fn) return entry.name;
    }
    return "";
}

}  // namespace maps
