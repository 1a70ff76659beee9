// The program's one random generator: a 64-bit linear congruential generator, so that
// a seed reproduces a production, a mutation or a random turn exactly.
#pragma once

#include <cstdint>

namespace base {

constexpr uint32_t kRandomMax = 2147483647u;  // largest value of draw_random()

// The seeds of the productions and interpretations.
struct Seeds {
    unsigned seed_in_use = 0;      // seed of the last production or interpretation
    unsigned kept_seed = 0;        // seed reused when Settings::random_seed is 0
    unsigned production_seed = 0;  // seed the production in memory was made with
    int pass_seed_fresh = 0;       // 1: seed_in_use is a clock seed the passes took after it
};

extern Seeds seeds;

// Sets the state to seed (upper 32 bits zero).
void seed_random(uint32_t seed);

// Advances the state and returns bits 16 to 46 of it: 0 to kRandomMax.
uint32_t draw_random();

// A fresh draw divided by 2^31: from 0 up to, never reaching, 1.0.
double random_fraction();

}  // namespace base
