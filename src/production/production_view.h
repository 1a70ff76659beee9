// What the production viewer shows and what the size dialog sets, kept apart from the
// dialogs so that they can be checked without a screen.
#pragma once

#include <string>

namespace production {

constexpr int kMegabyte = 1048576;  // bytes

// The viewer's text: the production with one newline after its last character, as a
// production file holds it, or "(empty)" when there is no production.
std::string viewer_text();

// The viewer's length line: "Length: %ld" with the production's characters.
std::string length_line();

// The size dialog's field: the maximum production size in whole megabytes ("%ld").
std::string megabyte_text(int size);

// The size the size dialog's OK sets from its field: the text read like atoi, in
// megabytes, when that is above 0; otherwise size stays as it is.
int size_from_megabytes(const char* text, int size);

// The production dialog's size field and the unit beside it: whole megabytes ("2",
// "Megabytes") when the size is a positive whole number of them, else kilobytes ("512",
// "Kilobytes"), so that a size below 1 MB is not shown as 0 and Continue does not cut a
// size such as 1536 KB down to whole megabytes.
struct SizeField {
    std::string text;  // the number, "%ld"
    const char* unit;  // "Megabytes" or "Kilobytes"
    int unit_bytes;    // kMegabyte or 1024
};
SizeField production_size_field(int size);

// The size Continue sets from the field: the text read like atol, times unit_bytes, when
// that is above 0 and fits an int; otherwise size stays as it is.
int size_from_field(const char* text, int unit_bytes, int size);

// The seeds the production dialog shows. The seed field holds the seed that makes the
// production in memory again (quarv-render -s takes it); when the passes took a fresh
// clock seed of their own after it, that one is named beside the field as well.
struct ShownSeeds {
    unsigned field;       // the seed field: the production's seed, else the seed in use
    bool notes_differ;    // the passes used notes_seed, not the field's seed
    unsigned notes_seed;  // the seed of the last limits and note passes
};
ShownSeeds shown_seeds();

}  // namespace production
