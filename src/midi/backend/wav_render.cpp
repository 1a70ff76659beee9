// The player takes its time from the samples rendered, not from the clock, so the tempo
// and loops of the file come out exactly and as fast as the machine goes. After the
// file's last tick the synthesizer renders on until its output has decayed below
// kWavTailDbfs (at most kWavTailSeconds): the last notes end as the synthesizer plays
// them, release and reverberation included, instead of being cut off.
//
// FluidSynth plays a General MIDI piece at about -26 dBFS with its default gain, far
// too quiet beside other audio. The synthesizer's float output does not clip, so one
// pass can measure the peak and a second, identical pass scale it before it becomes
// 16-bit samples.
#include "midi/backend/wav_render.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "base/report.h"
#include "base/safe_file.h"
#include "midi/backend/fluidsynth_library.h"
#include "midi/backend/soundfont.h"

namespace midi {

// Why the render under way fails, set where it fails and handed to render_wav's caller.
static std::string failure_reason;
static const FluidSynthLibrary* fl = nullptr;  // opened by the first render_wav

constexpr int kBlockFrames = 64;  // FluidSynth's period: the file renderer's block
// Frames the measuring pass keeps for the writing pass (6 min 20 s, 128 MiB of floats);
// a longer piece is played twice.
constexpr size_t kKeptFrames = size_t{1} << 24;
constexpr uint32_t kSampleRate = kWavSampleRate;  // Hz, FluidSynth's default
// The tail is over once this many frames in a row are below kWavTailDbfs (100 ms).
constexpr long kQuietFrames = kSampleRate / 10;

// The end of a pass after the file's last tick. A pass that decides gives frames < 0 and
// the level of a sample below kWavTailDbfs once scaled (the call sees the peak so far);
// it finds the frames, which a pass that must be the same renders again.
struct Tail {
    long frames = -1;
    std::function<double(float peak)> quiet_level;
};

struct Renderer {
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    fluid_player_t* player = nullptr;

    ~Renderer() {
        if (player != nullptr) fl->delete_fluid_player(player);
        if (synth != nullptr) fl->delete_fluid_synth(synth);
        if (settings != nullptr) fl->delete_fluid_settings(settings);
    }
};

static int fail(const std::string& text) {
    failure_reason = text;
    return -1;
}

double wav_scale(const WavLevel& level, float peak) {
    if (!level.normalise) return std::pow(10.0, level.gain_db / 20.0);
    if (!(peak > 0.0f) || !std::isfinite(peak)) return 1.0;
    return std::pow(10.0, kWavPeakDbfs / 20.0) / peak;
}

int16_t wav_sample(float sample) {
    const double scaled = std::nearbyint(static_cast<double>(sample) * 32767.0);
    if (!(scaled > -32768.0)) return -32768;  // NaN too
    if (scaled > 32767.0) return 32767;
    return static_cast<int16_t>(scaled);
}

static void put16(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value & 0xff));
    out.push_back(static_cast<uint8_t>((value >> 8) & 0xff));
}

static void put32(std::vector<uint8_t>& out, uint32_t value) {
    put16(out, value & 0xffff);
    put16(out, value >> 16);
}

std::vector<uint8_t> wav_header(uint32_t frames, uint32_t rate) {
    const uint32_t channels = 2, bytes_per_sample = 2;
    // More frames than the sizes hold are not written: the header says the most it can.
    if (frames > kMostWavFrames) frames = kMostWavFrames;
    const uint32_t data_bytes = frames * channels * bytes_per_sample;
    std::vector<uint8_t> out;
    for (char c : std::string("RIFF")) out.push_back(static_cast<uint8_t>(c));
    put32(out, 36 + data_bytes);
    for (char c : std::string("WAVEfmt ")) out.push_back(static_cast<uint8_t>(c));
    put32(out, 16);  // the size of a PCM format chunk
    put16(out, 1);   // PCM
    put16(out, channels);
    put32(out, rate);
    put32(out, rate * channels * bytes_per_sample);
    put16(out, channels * bytes_per_sample);
    put16(out, bytes_per_sample * 8);
    for (char c : std::string("data")) out.push_back(static_cast<uint8_t>(c));
    put32(out, data_bytes);
    return out;
}

static double dbfs(double magnitude) {
    return magnitude > 0.0 ? 20.0 * std::log10(magnitude) : -INFINITY;
}

using BlockSink = std::function<bool(const float* left, const float* right, int frames)>;

// One pass over the piece from its start: every block of the synthesizer's float output
// goes to sink, which returns false to stop with an error.
static float block_peak(const float* left, const float* right, int frames, float peak);

static int play_piece(const std::string& font, const char* midi_path, const BlockSink& sink,
                      Tail* tail) {
    Renderer r;
    r.settings = fl->new_fluid_settings();
    if (r.settings == nullptr) return fail("cannot set up the synthesizer");
    fl->fluid_settings_setstr(r.settings, "player.timing-source", "sample");
    fl->fluid_settings_setint(r.settings, "synth.lock-memory", 0);
    // Only the samples of the programs the piece plays are read from the SoundFont.
    fl->fluid_settings_setint(r.settings, "synth.dynamic-sample-loading", 1);
    fl->fluid_settings_setnum(r.settings, "synth.sample-rate", kSampleRate);
    r.synth = fl->new_fluid_synth(r.settings);
    if (r.synth == nullptr) return fail("cannot set up the synthesizer");
    if (fl->fluid_synth_sfload(r.synth, font.c_str(), 1) == FLUID_FAILED)
        return fail("cannot load the SoundFont " + font);
    r.player = fl->new_fluid_player(r.synth);
    if (r.player == nullptr || fl->fluid_player_add(r.player, midi_path) != FLUID_OK)
        return fail(std::string("cannot read the MIDI file ") + midi_path);
    if (fl->fluid_player_play(r.player) != FLUID_OK) return fail("cannot play the MIDI file");
    float left[kBlockFrames], right[kBlockFrames];
    float peak = 0.0f;  // of the piece up to its last tick
    // The total is 0 until the player has read the file in its first block, and fixed
    // from then on. It is asked for only until then: the player walks every event of the
    // file to answer.
    int total_ticks = 0;
    long blocks = 0;
    while (fl->fluid_player_get_status(r.player) == FLUID_PLAYER_PLAYING) {
        // Ctrl-C in --play or --watch stops a long rendering too (about every 90 ms of
        // audio, a millisecond or so of work).
        if ((++blocks & 63) == 0 && base::stop_poll_due()) return fail("stopped");
        if (total_ticks == 0) total_ticks = fl->fluid_player_get_total_ticks(r.player);
        if (total_ticks != 0 && fl->fluid_player_get_current_tick(r.player) >= total_ticks) break;
        if (fl->fluid_synth_write_float(r.synth, kBlockFrames, left, 0, 1, right, 0, 1) != FLUID_OK)
            return fail("the synthesizer failed");
        if (!sink(left, right, kBlockFrames)) return -1;
        peak = block_peak(left, right, kBlockFrames, peak);
    }
    const bool deciding = tail->frames < 0;
    const double quiet = deciding ? tail->quiet_level(peak) : 0.0;
    const long most = kWavTailSeconds * static_cast<long>(kSampleRate);
    long rendered = 0, quiet_run = 0;
    while (deciding ? rendered < most && quiet_run < kQuietFrames : rendered < tail->frames) {
        if (fl->fluid_synth_write_float(r.synth, kBlockFrames, left, 0, 1, right, 0, 1) != FLUID_OK)
            return fail("the synthesizer failed");
        if (!sink(left, right, kBlockFrames)) return -1;
        rendered += kBlockFrames;
        quiet_run =
            block_peak(left, right, kBlockFrames, 0.0f) < quiet ? quiet_run + kBlockFrames : 0;
    }
    tail->frames = rendered;
    return 0;
}

static float block_peak(const float* left, const float* right, int frames, float peak) {
    // Comparisons, not std::fmax: the same largest magnitude (a NaN never wins either way)
    // without a call per sample.
    for (int i = 0; i < frames; ++i) {
        const float l = std::fabs(left[i]), r = std::fabs(right[i]);
        if (l > peak) peak = l;
        if (r > peak) peak = r;
    }
    return peak;
}

// The scaled sample as two little-endian bytes at out; *peak keeps the largest magnitude.
static void put_sample(uint8_t* out, float sample, double scale, int* peak) {
    const int16_t value = wav_sample(static_cast<float>(sample * scale));
    *peak = std::max(*peak, std::abs(static_cast<int>(value)));
    const uint16_t bits = static_cast<uint16_t>(value);
    out[0] = static_cast<uint8_t>(bits & 0xff);
    out[1] = static_cast<uint8_t>(bits >> 8);
}

static int render_both_passes(const char* midi_path, const char* wav_path,
                              const char* soundfont_or_null, const WavLevel& level,
                              WavPeaks* peaks_or_null);

base::Result render_wav(const char* midi_path, const char* wav_path, const char* soundfont_or_null,
                        const WavLevel& level, WavPeaks* peaks_or_null) {
    failure_reason.clear();
    if (render_both_passes(midi_path, wav_path, soundfont_or_null, level, peaks_or_null) == 0)
        return base::success();
    return base::failure(failure_reason);
}

static int render_both_passes(const char* midi_path, const char* wav_path,
                              const char* soundfont_or_null, const WavLevel& level,
                              WavPeaks* peaks_or_null) {
    std::string font, error;
    if (fl == nullptr) fl = fluidsynth_library(&error);
    if (fl == nullptr) return fail(error);
    if (find_soundfont(soundfont_or_null, &font, &error) != 0) return fail(error);
    if (!fl->fluid_is_midifile(midi_path))
        return fail(std::string("not a MIDI file: ") + midi_path);

    // The measuring pass keeps what it played, up to kKeptFrames, so that the writing
    // pass scales those samples instead of playing the piece again.
    float synthesizer_peak = 0.0f;
    std::vector<float> kept_left, kept_right;
    bool kept = false;
    const double quiet_sample = std::pow(10.0, kWavTailDbfs / 20.0);
    Tail tail;
    tail.quiet_level = [&](float peak) { return quiet_sample / wav_scale(level, peak); };
    if (level.normalise) {
        kept = true;
        const int measured = play_piece(
            font, midi_path,
            [&](const float* l, const float* r, int n) {
                synthesizer_peak = block_peak(l, r, n, synthesizer_peak);
                if (kept && kept_left.size() + static_cast<size_t>(n) > kKeptFrames) {
                    kept = false;
                    std::vector<float>().swap(kept_left);
                    std::vector<float>().swap(kept_right);
                }
                if (kept) {
                    kept_left.insert(kept_left.end(), l, l + n);
                    kept_right.insert(kept_right.end(), r, r + n);
                }
                return true;
            },
            &tail);
        if (measured != 0) return -1;
    }
    const double scale = wav_scale(level, synthesizer_peak);

    // The old file is replaced only by a complete rendering.
    base::SafeSave save;
    if (base::begin_save(save, wav_path) != 0)
        return fail(base::write_error_text(wav_path, save.error));
    std::FILE* out = save.stream;
    std::vector<uint8_t> header = wav_header(0, kSampleRate);
    bool written = std::fwrite(header.data(), 1, header.size(), out) == header.size();
    uint32_t frames = 0;
    int written_peak = 0;
    float unscaled_peak = 0.0f;
    const BlockSink write_block = [&](const float* l, const float* r, int n) {
        unscaled_peak = block_peak(l, r, n, unscaled_peak);
        uint8_t bytes[4 * kBlockFrames];  // little-endian left and right of each frame
        for (int i = 0; i < n; ++i) {
            put_sample(bytes + 4 * i, l[i], scale, &written_peak);
            put_sample(bytes + 4 * i + 2, r[i], scale, &written_peak);
        }
        // Past the sizes' 32 bits the header would wrap: stop instead.
        if (frames + static_cast<uint64_t>(n) > kMostWavFrames) {
            fail(std::string("the audio is longer than a WAV file holds: ") + wav_path);
            return false;
        }
        frames += static_cast<uint32_t>(n);
        const size_t size = 4 * static_cast<size_t>(n);
        if (std::fwrite(bytes, 1, size, out) == size) return true;
        fail(base::write_error_text(wav_path, errno != 0 ? errno : EIO));
        return false;
    };
    int played = 0;
    if (kept) {
        for (size_t at = 0; at < kept_left.size() && played == 0; at += kBlockFrames) {
            const int n = static_cast<int>(std::min<size_t>(kBlockFrames, kept_left.size() - at));
            if (!write_block(kept_left.data() + at, kept_right.data() + at, n)) played = -1;
        }
    } else {
        played = play_piece(font, midi_path, write_block, &tail);
    }
    if (played == 0 && written) {
        header = wav_header(frames, kSampleRate);
        written = std::fseek(out, 0, SEEK_SET) == 0 &&
                  std::fwrite(header.data(), 1, header.size(), out) == header.size();
    }
    if (played != 0) {
        base::cancel_save(save);
        return -1;
    }
    if (base::end_save(save, written ? 0 : -1) != 0)
        return fail(base::write_error_text(wav_path, save.error));
    if (peaks_or_null != nullptr) {
        peaks_or_null->synthesizer_dbfs = dbfs(unscaled_peak);
        peaks_or_null->written_dbfs = dbfs(written_peak / 32768.0);
    }
    return 0;
}

}  // namespace midi
