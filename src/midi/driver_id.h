// Sound driver ids as the command line takes them: the library's number, or the four
// letters that the number is made of (as in -MFLSY).
#pragma once

namespace midi {

// The id of four letters, built as the library builds its driver ids.
constexpr int driver_id(char a, char b, char c, char d) {
    return (a << 24) | (b << 16) | (c << 8) | d;
}

// Quarv's own MIDI drivers.
constexpr int kFluidSynthDriver = driver_id('F', 'L', 'S', 'Y');
constexpr int kSequencerDriver = driver_id('A', 'S', 'E', 'Q');
constexpr int kCaptureDriver = driver_id('C', 'A', 'P', 'T');

// A value of exactly four characters that is not a number is an id; anything else is
// read like atoi (so -1 autodetects and 0, or no digits, is none).
int parse_driver_value(const char* value);

// The four letters of an id, or "" when it is not made of printable characters
// (buffer of at least 5 bytes).
const char* driver_letters(int id, char* buffer);

}  // namespace midi
