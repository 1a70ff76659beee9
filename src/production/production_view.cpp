// The texts of the production viewer and of the size dialog, with no screen.
#include "production/production_view.h"

#include <climits>
#include <cstdio>
#include <cstdlib>

#include "base/random.h"
#include "production/production_store.h"

namespace production {

// Returns a copy, so the text outlives the buffers that the next production renews or frees.
// Passing the length keeps a zero character inside the production from cutting it short.
std::string viewer_text() {
    if (production_length() == 0) return "(empty)";
    std::string text(production_text(), production_length());
    text += '\n';
    return text;
}

std::string length_line() {
    char line[40];
    std::snprintf(line, sizeof line, "Length: %ld", production_length());
    return line;
}

// The division drops any part of a megabyte, so a smaller size reads "0", which
// size_from_megabytes takes as no change.
std::string megabyte_text(int size) {
    char text[16];
    std::snprintf(text, sizeof text, "%ld", static_cast<long>(size / kMegabyte));
    return text;
}

int size_from_megabytes(const char* text, int size) {
    long megabytes = std::atol(text);
    // The field holds two digits; a longer text must still not overflow the size.
    if (megabytes <= 0 || megabytes > 2047) return size;
    return static_cast<int>(megabytes * kMegabyte);
}

SizeField production_size_field(int size) {
    SizeField field;
    // Without the test for size > 0, a size of 0 would count as whole megabytes; 512000 gives
    // "500" Kilobytes.
    field.unit_bytes = size > 0 && size % kMegabyte == 0 ? kMegabyte : 1024;
    field.unit = field.unit_bytes == kMegabyte ? "Megabytes" : "Kilobytes";
    char text[16];
    std::snprintf(text, sizeof text, "%ld", static_cast<long>(size / field.unit_bytes));
    field.text = text;
    return field;
}

int size_from_field(const char* text, int unit_bytes, int size) {
    // Text without a leading number gives 0 and so keeps size.
    long number = std::atol(text);
    // Dividing the limit avoids overflow in the check: with 1024-byte units, 2097151 is the
    // largest number accepted.
    if (number <= 0 || number > INT_MAX / unit_bytes) return size;
    return static_cast<int>(number * unit_bytes);
}

ShownSeeds shown_seeds() {
    const base::Seeds& s = base::seeds;
    ShownSeeds shown = {s.seed_in_use, false, s.seed_in_use};
    // The two seeds part only when the pass seed is fresh and differs from the production's;
    // otherwise both show seed_in_use.
    if (s.pass_seed_fresh && s.seed_in_use != s.production_seed) {
        shown.field = s.production_seed;
        shown.notes_differ = true;
    }
    return shown;
}

}  // namespace production
