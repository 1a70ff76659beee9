// Rendering a Standard MIDI File to a WAV file with the software synthesizer, faster
// than real time, for quarv-render --wav.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/result.h"

namespace midi {

constexpr double kWavPeakDbfs = -1.0;   // where a normalised rendering puts its loudest sample
constexpr double kWavTailDbfs = -90.0;  // after the last tick, rendering goes on to below this
constexpr long kWavTailSeconds = 10;    // but no longer than this

// The most stereo frames of 16 bits a WAV file holds: its RIFF and data sizes have 32
// bits. At 44100 Hz that is 24,347 seconds, 6 h 45 min 47 s.
constexpr uint32_t kMostWavFrames = (0xFFFFFFFFu - 36) / 4;
constexpr uint32_t kWavSampleRate = 44100;

// How loud the WAV file comes out.
struct WavLevel {
    bool normalise = true;  // scale the rendering so that its peak is at kWavPeakDbfs
    double gain_db = 0.0;   // otherwise: decibels on the synthesizer's own level (0: as is)
};

// What render_wav measured, in dBFS (decibels below a full-scale sample).
struct WavPeaks {
    double synthesizer_dbfs;  // peak of the synthesizer's output at its own level
    double written_dbfs;      // peak of the samples written
};

// Plays midi_path through FluidSynth into wav_path (16-bit stereo PCM at 44100 Hz) with
// the SoundFont soundfont_or_null (null: the search of find_soundfont). Normalising takes
// two passes over the piece: the first finds the peak, the second writes the scaled
// samples. The WAV is the piece and its tail: the rendering goes on after the last tick
// until 100 ms in a row are below kWavTailDbfs as written, at most kWavTailSeconds.
// Returns ok, or a failure that says why (for example "no SoundFont found: ...").
// peaks_or_null receives the levels on success.
base::Result render_wav(const char* midi_path, const char* wav_path, const char* soundfont_or_null,
                        const WavLevel& level = WavLevel(), WavPeaks* peaks_or_null = nullptr);

// The factor that render_wav applies to the synthesizer's samples: the one that brings
// peak (the largest magnitude, 1.0 full scale) to kWavPeakDbfs, 1 for silence; or the
// fixed gain.
double wav_scale(const WavLevel& level, float peak);

// A float sample (1.0 full scale) as a 16-bit one, rounded and held at the ends.
int16_t wav_sample(float sample);

// The 44-byte header of a 16-bit PCM WAV file of frames stereo frames at rate Hz.
std::vector<uint8_t> wav_header(uint32_t frames, uint32_t rate);

}  // namespace midi
