// state = state * 0x5DEECE66D + 11 (mod 2^64); the draw is (state >> 16) & 0x7FFFFFFF.
#include "base/random.h"

namespace base {

Seeds seeds;

static uint64_t random_state = 0;

void seed_random(uint32_t seed) {
    random_state = seed;
}

uint32_t draw_random() {
    random_state = random_state * 0x5DEECE66Dull + 11u;
    return static_cast<uint32_t>((random_state >> 16) & kRandomMax);
}

double random_fraction() {
    return draw_random() / 2147483648.0;
}

}  // namespace base
