// Tests of the live synthesizer's gain.
#include <gtest/gtest.h>

#include "midi/synth_gain.h"

namespace {

// QUARVGAIN is in decibels on FluidSynth's own level; what it cannot mean leaves the
// default, and FluidSynth's ceiling holds.
TEST(SynthGain, QuarvgainInDecibels) {
    struct Case {
        const char* text;
        double gain;
    };
    const Case cases[] = {
        {nullptr, 1.262}, {"", 1.262},     {"20", 2.0},    {"0", 0.2},     {"-20", 0.02},
        {"+6", 0.399},    {"6.0206", 0.4}, {"34", 10.0},   {"60", 10.0},   {"loud", 1.262},
        {"12dB", 1.262},  {" ", 1.262},    {"nan", 1.262}, {"inf", 1.262}, {"-inf", 1.262},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(midi::live_synth_gain(c.text), c.gain, 0.001) << (c.text ? c.text : "null");
}

}  // namespace
