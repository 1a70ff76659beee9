// Sound driver ids as the command line takes them: the library's number, or the four
// letters that the number is made of (as in -MFLSY).
#pragma once

namespace midi {

// The id of four letters, built as the library builds its driver ids. The shifts are
// done unsigned: a character above 0x7F must not shift a negative value.
constexpr int driver_id(char a, char b, char c, char d) {
    return static_cast<int>((static_cast<unsigned>(static_cast<unsigned char>(a)) << 24) |
                            (static_cast<unsigned>(static_cast<unsigned char>(b)) << 16) |
                            (static_cast<unsigned>(static_cast<unsigned char>(c)) << 8) |
                            static_cast<unsigned>(static_cast<unsigned char>(d)));
}

// Quarv's own MIDI drivers.
constexpr int kFluidSynthDriver = driver_id('F', 'L', 'S', 'Y');
constexpr int kSequencerDriver = driver_id('A', 'S', 'E', 'Q');
constexpr int kCaptureDriver = driver_id('C', 'A', 'P', 'T');

// A value of exactly four characters that is not a number is an id; anything else is
// read like atoi (so -1 autodetects and 0, or no digits, is none). False, *driver
// unchanged, when an id has a character outside printable ASCII or the number does not
// fit an int.
bool parse_driver_value(const char* value, int* driver);

// Reads text as atoi does (white space, a sign, the leading digits; no digits reads as
// 0) without its undefined overflow: false when the number is below minimum or above
// maximum.
bool read_leading_number(const char* text, long minimum, long maximum, long* number);

// The four letters of an id, or "" when it is not made of printable characters
// (buffer of at least 5 bytes).
const char* driver_letters(int id, char* buffer);

}  // namespace midi
