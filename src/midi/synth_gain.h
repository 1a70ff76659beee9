// The live software synthesizer's loudness. Gains are decibels on FluidSynth's own level
// (its default gain of 0.2), the scale quarv-render --gain uses too.
#pragma once

namespace midi {

constexpr double kFluidDefaultGain = 0.2;   // FluidSynth's synth.gain when none is set
constexpr double kFluidMaximumGain = 10.0;  // the largest synth.gain FluidSynth takes
// FluidSynth's own level plays a General MIDI piece at about -22 to -30 dBFS. 16 dB more
// puts the dense chords of the player tests at about -5 dBFS live and the densest example
// piece (voices.ls) below that: loud, with room left before clipping.
constexpr double kLiveGainDb = 16.0;

// The synth.gain for QUARVGAIN's text (null or empty: kLiveGainDb): decibels, a decimal
// number with an optional sign, held within FluidSynth's range. Text that is not such a
// number gives the default.
double live_synth_gain(const char* quarvgain);

}  // namespace midi
