// Tests of the WAV rendering: the scale, the samples and the header.
#include <gtest/gtest.h>

#include <cmath>

#include "midi/backend/wav_render.h"

namespace {

TEST(WavRender, TheScaleBringsThePeakToMinusOneDbfs) {
    const midi::WavLevel normalised;
    for (float peak : {0.0324f, 0.5f, 0.891251f, 1.0f, 3.7f}) {
        SCOPED_TRACE(peak);
        // The target is 10^(-1/20) = 0.891251 of full scale, so a peak of 0.5 needs a factor of
        // about 1.7825 and a peak of 3.7 is turned down.
        const double scaled = peak * midi::wav_scale(normalised, peak);
        EXPECT_NEAR(20.0 * std::log10(scaled), midi::kWavPeakDbfs, 1e-9);
    }
    // Silence, and a peak the synthesizer should never give, are left as they are.
    for (float peak : {0.0f, -1.0f, NAN, INFINITY})
        EXPECT_EQ(midi::wav_scale(normalised, peak), 1.0);

    // A fixed gain ignores the peak.
    struct Fixed {
        double db, factor;
    };
    for (const Fixed f :
         {Fixed{0.0, 1.0}, Fixed{6.0206, 2.0}, Fixed{-20.0, 0.1}, Fixed{20.0, 10.0}}) {
        midi::WavLevel level;
        level.normalise = false;
        level.gain_db = f.db;
        EXPECT_NEAR(midi::wav_scale(level, 0.25f), f.factor, 1e-4) << f.db;
    }
}

TEST(WavRender, SamplesAreRoundedAndHeldAtFullScale) {
    struct Case {
        float in;
        int out;
    };
    // Full scale is 32767: 0.5 gives 16383.5 and rounds to 16384. -1.0 stays at -32767; -32768
    // comes from clamping, where NaN ends too.
    const Case cases[] = {
        {0.0f, 0},       {1.0f, 32767}, {-1.0f, -32767},   {1.5f, 32767},
        {-1.5f, -32768}, {0.5f, 16384}, {-0.5f, -16384},   {0.891251f, 29204},
        {1e-6f, 0},      {NAN, -32768}, {INFINITY, 32767}, {-INFINITY, -32768},
    };
    for (const Case& c : cases) EXPECT_EQ(midi::wav_sample(c.in), c.out) << c.in;
}

TEST(WavRender, HeaderOfA16BitStereoFile) {
    const std::vector<uint8_t> header = midi::wav_header(100, 44100);
    const uint8_t expected[44] = {
        'R',  'I',  'F',  'F', 0xb4, 0x01, 0,   0,  // 36 + 400 data bytes
        'W',  'A',  'V',  'E', 'f',  'm',  't', ' ', 16,   0,    0, 0,
        1,    0,    2,    0,   0x44, 0xac, 0,   0,  // 44100 Hz
        0x10, 0xb1, 0x02, 0,                        // 176400 bytes a second
        4,    0,    16,   0,   'd',  'a',  't', 'a', 0x90, 0x01, 0, 0,
    };
    ASSERT_EQ(header.size(), 44u);
    for (size_t i = 0; i < header.size(); ++i) EXPECT_EQ(header[i], expected[i]) << i;
    // 1,073,741,824 frames would wrap the sizes to 36 and 0: the most a file holds is
    // said instead (the renderer never writes more).
    auto size_at = [](const std::vector<uint8_t>& h, size_t at) {
        return uint32_t{h[at]} | uint32_t{h[at + 1]} << 8 | uint32_t{h[at + 2]} << 16 |
               uint32_t{h[at + 3]} << 24;
    };
    for (uint32_t frames : {midi::kMostWavFrames, midi::kMostWavFrames + 1, 1073741824u}) {
        const std::vector<uint8_t> big = midi::wav_header(frames, 44100);
        EXPECT_EQ(size_at(big, 40), midi::kMostWavFrames * 4) << frames;
        EXPECT_EQ(size_at(big, 4), midi::kMostWavFrames * 4 + 36) << frames;
    }
}

}  // namespace
