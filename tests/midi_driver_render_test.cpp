// Rendering a written MIDI file to WAV: the length follows tempo and loops, the notes
// are heard, and a missing SoundFont is refused.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/report.h"
#include "midi/backend/soundfont.h"
#include "midi/backend/wav_render.h"
#include "midi/midi_export.h"
#include "midi/midi_save_options.h"
#include "midi_test_support.h"

namespace {

// Puts a short piece in the shared note lists, exports it to a MIDI file, renders that to WAV and
// measures the samples. The fixture owns the lists and both temporary paths, and each of its tests
// calls write first, since render_wav is given the MIDI file's path. read_wav then turns the
// output into a Wav for checks of length and loudness. The last test works without the fixture and
// checks only how a SoundFont is found.
const char kFont[] = "/usr/share/sounds/sf2/TimGM6mb.sf2";

struct Wav {
    int channels = 0, rate = 0, bits = 0;
    std::vector<int16_t> samples;  // interleaved
    // Needs a nonzero channel count and rate. Example: 88200 samples on 2 channels at 44100 Hz
    // last 1 s.
    double seconds() const { return static_cast<double>(samples.size()) / channels / rate; }
    // Root mean square over [from, to) seconds.
    double rms(double from, double to) const {
        // Cut to a whole frame before multiplying by the channels, so the window starts on the
        // first channel's sample.
        size_t a = static_cast<size_t>(from * rate) * channels,
               b = static_cast<size_t>(to * rate) * channels;
        double sum = 0;
        for (size_t i = a; i < b && i < samples.size(); ++i) sum += double(samples[i]) * samples[i];
        // Divides by the whole window even where the samples run out, so missing sound counts as
        // silence.
        return std::sqrt(sum / double(b - a));
    }
};

// Reads a little-endian number of up to 4 bytes from its highest byte down: 34 12 gives 0x1234.
uint32_t le(const std::vector<uint8_t>& d, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | d[at + i];
    return v;
}

Wav read_wav(const std::string& path) {
    std::vector<uint8_t> d = midi_test::read_bytes(path);
    Wav w;
    if (d.size() < 12 || std::memcmp(d.data(), "RIFF", 4) != 0 ||
        std::memcmp(d.data() + 8, "WAVE", 4) != 0)
        return w;
    // Chunks start after the 12-byte RIFF header, each with a 4-byte id and a 4-byte size.
    for (size_t at = 12; at + 8 <= d.size();) {
        uint32_t size = le(d, at + 4, 4);
        if (std::memcmp(d.data() + at, "fmt ", 4) == 0) {
            w.channels = le(d, at + 10, 2);
            w.rate = le(d, at + 12, 4);
            w.bits = le(d, at + 22, 2);
        } else if (std::memcmp(d.data() + at, "data", 4) == 0) {
            // A size larger than the file is cut to the bytes present, which keeps the copy inside
            // the buffer.
            size = std::min<uint32_t>(size, d.size() - at - 8);
            w.samples.resize(size / 2);
            std::memcpy(w.samples.data(), d.data() + at + 8, w.samples.size() * 2);
        }
        // RIFF pads odd chunks to an even length: a size of 5 moves on by 14.
        at += 8 + size + (size & 1);
    }
    return w;
}

class RenderWav : public ::testing::Test {
   protected:
    void SetUp() override {
        // A skip returns from here at once and the test body does not run, but TearDown still
        // does.
        if (!midi_test::file_exists(kFont)) GTEST_SKIP() << "timgm6mb-soundfont is not installed";
        interp::free_all_lists();
        interp::reset_channel_tables();
        midi::reset_save_options();
        // One second at 120 beats per minute: a note, a rest of half a second, a note.
        midi_test::add_note(0, 0, 0, 60, 100, 48);
        // At 96 ticks a beat the notes cover ticks 0 to 48 and 144 to 192, so at tempo 120 they
        // last from 0 to 0.25 s and from 0.75 to 1 s.
        midi_test::add_note(0, 144, 0, 67, 100, 48);
    }
    void TearDown() override {
        interp::free_all_lists();
        interp::reset_channel_tables();
        midi::reset_save_options();
        std::remove(mid.c_str());
        std::remove(wav.c_str());
    }
    void write(int tempo, int loops) {
        midi::save_options.loop_count = loops;
        midi::MidiFileInfo info;
        info.tempo = tempo;
        ASSERT_TRUE(midi::write_midi_file(mid.c_str(), info).ok);
    }
    std::string mid = midi_test::temp_file("render.mid");
    std::string wav = midi_test::temp_file("render.wav");
};

// The piece at its tempo and loops, then its tail: the last note rings until the output
// is below -90 dBFS (a sample of at most 1 of 32767) for 100 ms, within 10 s.
TEST_F(RenderWav, LengthFollowsTempoAndLoops) {
    // One pass is two beats, so 3 loops at tempo 240 make 6 beats, or 1.5 s.
    struct Case {
        int tempo, loops;
        double seconds;
    } cases[] = {{120, 1, 1.0}, {60, 1, 2.0}, {240, 3, 1.5}};
    for (const Case& c : cases) {
        write(c.tempo, c.loops);
        {
            const base::Result rendered = midi::render_wav(mid.c_str(), wav.c_str(), kFont);
            ASSERT_TRUE(rendered.ok) << rendered.message;
        }
        Wav w = read_wav(wav);
        ASSERT_EQ(w.bits, 16);
        ASSERT_GT(w.channels, 0);
        EXPECT_GT(w.seconds(), c.seconds + 0.1) << c.tempo << " " << c.loops;
        EXPECT_LE(w.seconds(), c.seconds + midi::kWavTailSeconds) << c.tempo << " " << c.loops;
        EXPECT_GT(w.rms(c.seconds - 0.05, c.seconds), 30.0) << "the last note sounds to the end";
        const size_t last = w.samples.size() - static_cast<size_t>(w.rate / 10) * w.channels;
        for (size_t i = last; i < w.samples.size(); ++i)
            ASSERT_LE(std::abs(w.samples[i]), 1) << "the last 100 ms are below -90 dBFS";
    }
}

TEST_F(RenderWav, NotesSoundAndRestsAreQuiet) {
    write(120, 1);
    {
        const base::Result rendered = midi::render_wav(mid.c_str(), wav.c_str(), kFont);
        ASSERT_TRUE(rendered.ok) << rendered.message;
    }
    Wav w = read_wav(wav);
    // The rest window opens 0.3 s after the first note off, leaving its release time to fade, and
    // closes before the second note at 0.75 s.
    double note = w.rms(0.02, 0.2), rest = w.rms(0.55, 0.7), second = w.rms(0.77, 0.95);
    EXPECT_GT(note, 300.0);
    EXPECT_GT(second, 300.0);
    EXPECT_LT(rest, note / 10);
}

TEST_F(RenderWav, Failures) {
    write(120, 1);
    // The second row's font exists but holds MIDI data; the third has a real font, so the MIDI
    // input is what fails.
    struct Case {
        const char* midi;
        const char* font;
        const char* error_start;
    } cases[] = {
        {mid.c_str(), "/nonexistent/font.sf2", "no SoundFont found"},
        {mid.c_str(), mid.c_str(), "no SoundFont found"},
        {kFont, kFont, "not a MIDI file"},
    };
    for (const Case& c : cases) {
        const base::Result rendered = midi::render_wav(c.midi, wav.c_str(), c.font);
        EXPECT_FALSE(rendered.ok) << c.font;
        EXPECT_EQ(rendered.message.rfind(c.error_start, 0), 0u) << rendered.message;
    }
}

TEST(SoundFontSearch, EnvironmentNamesTheFont) {
    const char* old = std::getenv("QUARVSF2");
    // Copied because setenv may invalidate the pointer getenv returned.
    std::string kept = old != nullptr ? old : "";
    std::string path, error;
    setenv("QUARVSF2", "/nonexistent/named.sf2", 1);
    EXPECT_EQ(midi::find_soundfont(nullptr, &path, &error), -1);
    EXPECT_NE(error.find("/nonexistent/named.sf2"), std::string::npos) << error;
    if (midi_test::file_exists(kFont)) {
        setenv("QUARVSF2", kFont, 1);
        EXPECT_EQ(midi::find_soundfont(nullptr, &path, &error), 0);
        EXPECT_EQ(path, kFont);
        EXPECT_EQ(midi::find_soundfont(kFont, &path, &error), 0);  // given beats the variable
    }
    // An unset variable is unset again, not left empty.
    if (old != nullptr) {
        setenv("QUARVSF2", kept.c_str(), 1);
    } else {
        unsetenv("QUARVSF2");
    }
}

}  // namespace
