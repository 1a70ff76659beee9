// Works out the live synthesizer's gain from QUARVGAIN's decibels.
#include "midi/synth_gain.h"

#include <cmath>
#include <cstdlib>

namespace midi {

// Turns decibel text into a synthesizer gain, with 16 dB as the fallback: 0.2 * 10^(16 / 20) is
// about 1.26.
static double gain_from_db(double db) {
    const double gain = kFluidDefaultGain * std::pow(10.0, db / 20.0);
    return gain < kFluidMaximumGain ? gain : kFluidMaximumGain;
}

double live_synth_gain(const char* quarvgain) {
    if (quarvgain == nullptr || *quarvgain == '\0') return gain_from_db(kLiveGainDb);
    char* end = nullptr;
    const double db = std::strtod(quarvgain, &end);
    // Trailing text such as "6 dB" is refused whole, as are infinities and NaN.
    if (end == quarvgain || *end != '\0' || !std::isfinite(db)) return gain_from_db(kLiveGainDb);
    return gain_from_db(db);
}

}  // namespace midi
