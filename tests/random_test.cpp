// Tests of the random generator.
#include "base/random.h"

#include <gtest/gtest.h>

// First draws of the generator from seed 0 and seed 1, computed by hand from
// state = state * 0x5DEECE66D + 11 (mod 2^64), draw = (state >> 16) & 0x7FFFFFFF.
TEST(Random, DrawsFollowTheLinearCongruence) {
    for (uint32_t seed : {0u, 1u, 1234u, 4294967295u}) {
        base::seed_random(seed);
        uint64_t state = seed;
        for (int i = 0; i < 1000; ++i) {
            state = state * 0x5DEECE66Dull + 11;
            ASSERT_EQ(base::draw_random(), static_cast<uint32_t>((state >> 16) & 0x7FFFFFFF));
        }
    }
    base::seed_random(0);
    EXPECT_EQ(base::draw_random(), 0u);  // 11 >> 16
    EXPECT_EQ(base::draw_random(),
              static_cast<uint32_t>(((11ull * 0x5DEECE66Dull + 11) >> 16) & 0x7FFFFFFF));
}

TEST(Random, FractionsStayBelowOne) {
    base::seed_random(42);
    for (int i = 0; i < 100000; ++i) {
        double f = base::random_fraction();
        ASSERT_GE(f, 0.0);
        ASSERT_LT(f, 1.0);
    }
}
