// Tests of the MIDI file writer's bytes.
#include "midi/midi_file_writer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "midi_test_support.h"

using midi::MidiFileWriter;
using Bytes = std::vector<uint8_t>;

namespace {

// The writer's byte callback for a real file; the stream travels in the user pointer. Failure is
// reported as -1, whatever value EOF has.
int put_to_file(void* user, int byte) {
    return std::fputc(byte, static_cast<std::FILE*>(user)) == EOF ? -1 : byte;
}

// The same callback for tests that need no file: the user pointer is the vector that gathers the
// bytes, which must outlive the writer's calls.
int put_to_vector(void* user, int byte) {
    static_cast<Bytes*>(user)->push_back(static_cast<uint8_t>(byte));
    return byte;
}

// The expected header of a format 1 file with division 96 (0x60). The track count fills one byte,
// which is enough for counts up to 255.
Bytes header(int ntracks) {
    return {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, static_cast<uint8_t>(ntracks), 0, 0x60};
}

// The expected bytes of a whole track chunk, built without the writer so that the two can be
// compared. Only the low two bytes of the length are filled in, so events must stay below 65536
// bytes.
Bytes chunk(const Bytes& events) {
    // Sized once and filled: inserting after an 8-byte list draws a false array-bounds
    // warning from GCC 12 in optimised builds.
    Bytes out(8 + events.size());
    const uint8_t head[] = {'M',
                            'T',
                            'r',
                            'k',
                            0,
                            0,
                            static_cast<uint8_t>(events.size() >> 8),
                            static_cast<uint8_t>(events.size() & 0xFF)};
    std::copy(std::begin(head), std::end(head), out.begin());
    std::copy(events.begin(), events.end(), out.begin() + 8);
    return out;
}

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const Bytes kEndOfTrack{0x00, 0xFF, 0x2F, 0x00};
// 500000 microseconds per quarter note is 120 beats a minute, and 500000 is 0x07A120, the three
// data bytes.
const Bytes kTempo120{0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20};

void tempo_events(MidiFileWriter& writer, int) {
    midi::mf_write_tempo(writer, 500000);
}
// A tempo track callback writes its own chunk, unlike a track callback, which supplies events
// alone. The chunk's End of Track comes from the writer, as the expected bytes in TempoOnlyFile
// show.
void tempo_track(MidiFileWriter& writer, std::FILE* file) {
    midi::mf_write_track_chunk(writer, file, tempo_events, 0);
}
void empty_track(MidiFileWriter&, int) {}

// Writes a format 1 file through a real file and returns its bytes.
Bytes write_file(const std::string& path, int ntracks, midi::TrackCallback track,
                 midi::TempoTrackCallback tempo = tempo_track) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    EXPECT_NE(file, nullptr);
    MidiFileWriter writer;
    writer.Mf_putc = put_to_file;
    writer.Mf_mf_writetrack = track;
    writer.tempo_track = tempo;
    // The stream is handed over twice: here for put_to_file, and as the last argument of
    // mfmf_write(), which needs it to seek back and patch the lengths of chunks.
    writer.user = file;
    EXPECT_EQ(midi::mfmf_write(writer, 1, ntracks, 96, file), 0);
    EXPECT_EQ(writer.error, nullptr);
    // Closing flushes the stream's buffer, so it must come before the file is read back.
    std::fclose(file);
    return midi_test::read_bytes(path);
}

class MidiFileWriterTest : public ::testing::Test {
   protected:
    void TearDown() override { std::remove(path.c_str()); }
    std::string path = midi_test::temp_file("writer.mid");
};

}  // namespace

// With one track in all, the tempo track is the whole file and the track callback has nothing to
// write. Byte 21 is the last byte of the chunk's length: 14 for the header plus 8 for the chunk's
// head end there, and the events take 7 + 4 = 11 bytes.
TEST_F(MidiFileWriterTest, TempoOnlyFile) {
    Bytes bytes = write_file(path, 1, empty_track);
    EXPECT_EQ(bytes, header(1) + chunk(kTempo120 + kEndOfTrack));
    EXPECT_EQ(bytes[21], 11);  // chunk length
    EXPECT_EQ(
        midi_test::midicsv(path),
        midi_test::csv_file(1, {"1, 0, Start_track", "1, 0, Tempo, 500000", "1, 0, End_track"}));
}

// An empty track, then deltas of one and two quarter notes, each note on with its status.
TEST_F(MidiFileWriterTest, EmptyTrackAndNoteEvents) {
    Bytes bytes = write_file(path, 3, [](MidiFileWriter& writer, int track) {
        if (track != 2) return;
        // The tempo track is number 0, so number 1 stays empty and number 2 gets the notes. Time
        // steps are relative: 96 is the single byte 0x60, and 192 = 1 * 128 + 64 becomes 0x81
        // 0x40. midicsv adds them up and prints ticks 96 and 288, counting tracks from 1.
        const uint8_t first[2] = {60, 64}, second[2] = {62, 70}, off[2] = {60, 0};
        // A successful call returns the number of data bytes, without the time step and the status
        // byte.
        EXPECT_EQ(midi::mf_write_midi_event(writer, 96, 0x90, 0, first, 2), 2);
        midi::mf_write_midi_event(writer, 192, 0x90, 0, second, 2);
        midi::mf_write_midi_event(writer, 0, 0x80, 0, off, 2);
    });
    EXPECT_EQ(bytes,
              header(3) + chunk(kTempo120 + kEndOfTrack) + chunk(kEndOfTrack) +
                  chunk(Bytes{0x60, 0x90, 60, 64, 0x81, 0x40, 0x90, 62, 70, 0x00, 0x80, 60, 0} +
                        kEndOfTrack));
    EXPECT_EQ(midi_test::midicsv(path),
              midi_test::csv_file(3, {"1, 0, Start_track", "1, 0, Tempo, 500000", "1, 0, End_track",
                                      "2, 0, Start_track", "2, 0, End_track", "3, 0, Start_track",
                                      "3, 96, Note_on_c, 0, 60, 64", "3, 288, Note_on_c, 0, 62, 70",
                                      "3, 288, Note_off_c, 0, 60, 0", "3, 288, End_track"}));
}

TEST_F(MidiFileWriterTest, LongTextHasTwoByteLength) {
    Bytes bytes = write_file(path, 2, [](MidiFileWriter& writer, int) {
        std::string text(200, 'x');
        EXPECT_EQ(midi::mf_write_meta_event(writer, 0, 0x01,
                                            reinterpret_cast<const uint8_t*>(text.data()), 200),
                  200);
    });
    // 200 = 1 * 128 + 72, so the length is 0x81 0x48: seven bits a byte, with the high bit set on
    // the first to say that another follows.
    Bytes text_event{0x00, 0xFF, 0x01, 0x81, 0x48};
    text_event.insert(text_event.end(), 200, 'x');
    EXPECT_EQ(bytes, header(2) + chunk(kTempo120 + kEndOfTrack) + chunk(text_event + kEndOfTrack));
    EXPECT_EQ(
        midi_test::midicsv(path),
        midi_test::csv_file(
            2, {"1, 0, Start_track", "1, 0, Tempo, 500000", "1, 0, End_track", "2, 0, Start_track",
                "2, 0, Text_t, \"" + std::string(200, 'x') + "\"", "2, 0, End_track"}));
}

// The track callback sees 1..n-1 after a tempo track, otherwise 0..n-1.
TEST_F(MidiFileWriterTest, TrackNumbersHandedToTheCallback) {
    // Static, so that the callback below can reach it without a capture. It outlives each pass and
    // is therefore cleared at the start of every case.
    static std::vector<int> seen;
    struct Case {
        int format;
        midi::TempoTrackCallback tempo;
        std::vector<int> expected;
    } cases[] = {{1, tempo_track, {1, 2}}, {1, nullptr, {0, 1, 2}}, {0, tempo_track, {0, 1, 2}}};
    // The third case sets a tempo callback in format 0 and still expects number 0, so the tempo
    // track takes the first place in format 1 but not in format 0.
    for (const Case& c : cases) {
        seen.clear();
        std::FILE* file = std::fopen(path.c_str(), "wb");
        MidiFileWriter writer;
        writer.Mf_putc = put_to_file;
        writer.Mf_mf_writetrack = [](MidiFileWriter&, int track) { seen.push_back(track); };
        writer.tempo_track = c.tempo;
        writer.user = file;
        EXPECT_EQ(midi::mfmf_write(writer, c.format, 3, 96, file), 0);
        std::fclose(file);
        EXPECT_EQ(seen, c.expected) << "format " << c.format;
        std::vector<std::string> csv = midi_test::midicsv(path);
        EXPECT_EQ(csv.back(), "exit 0");
        // The header's count stays 3 in each case, because it includes the tempo track.
        EXPECT_EQ(csv[0], "0, 0, Header, " + std::to_string(c.format) + ", 3, 96");
    }
}

// Each byte carries seven bits, highest group first, with the high bit set on all but the last.
// The values sit on both sides of each change in length: 0x7F fits one byte, while 0x80 = 1 * 128
// + 0 needs 0x81 0x00.
TEST(MidiNumbers, VariableLengthQuantities) {
    struct Case {
        uint32_t value;
        Bytes bytes;
    } cases[] = {
        {0, {0x00}},
        {0x7F, {0x7F}},
        {0x80, {0x81, 0x00}},
        {96, {0x60}},
        {192, {0x81, 0x40}},
        {0x3FFF, {0xFF, 0x7F}},
        {0x4000, {0x81, 0x80, 0x00}},
        {0x1FFFFF, {0xFF, 0xFF, 0x7F}},
        {0x200000, {0x81, 0x80, 0x80, 0x00}},
        {0x0FFFFFFF, {0xFF, 0xFF, 0xFF, 0x7F}},
        // A file allows four bytes: larger values are written as the largest that fits.
        {0x10000000, {0xFF, 0xFF, 0xFF, 0x7F}},
        {0xFFFFFFFF, {0xFF, 0xFF, 0xFF, 0x7F}},
    };
    for (const Case& c : cases) {
        Bytes out;
        MidiFileWriter writer;
        writer.Mf_putc = put_to_vector;
        writer.user = &out;
        midi::mf_write_var_len(writer, c.value);
        EXPECT_EQ(out, c.bytes) << c.value;
        // The writer is new for each case, so its count starts at zero. The count matters beyond
        // this test: a track's length is judged by it, as TrackLongerThanALengthHolds shows.
        EXPECT_EQ(writer.bytes_written, c.bytes.size());
    }
}

TEST(MidiNumbers, FixedWidthNumbersAndTempo) {
    Bytes out;
    MidiFileWriter writer;
    writer.Mf_putc = put_to_vector;
    writer.user = &out;
    midi::mf_write_32bit(writer, 0x01020304);
    midi::mf_write_16bit(writer, 0xA0B);
    // The extra parentheses keep the preprocessor from taking the commas inside the braces as
    // separators between macro arguments.
    EXPECT_EQ(out, (Bytes{1, 2, 3, 4, 0x0A, 0x0B}));

    // Values that do not fit three bytes become the slowest tempo the event can say, and 0
    // (no tempo) the fastest.
    struct Case {
        uint32_t value;
        Bytes data;
    } tempos[] = {{500000, {0x07, 0xA1, 0x20}},
                  {1, {0, 0, 1}},
                  {0, {0, 0, 1}},
                  {0xFFFFFF, {0xFF, 0xFF, 0xFF}},
                  {60000000, {0xFF, 0xFF, 0xFF}}};
    // 60000000 is above 0xFFFFFF (16777215), so it comes out as FF FF FF, and 0 gives the same
    // bytes as 1. The vector is emptied each time because the same writer keeps adding to it.
    for (const Case& c : tempos) {
        out.clear();
        midi::mf_write_tempo(writer, c.value);
        EXPECT_EQ(out, (Bytes{0x00, 0xFF, 0x51, 0x03} + c.data)) << c.value;
    }
}

// Failures stop the file and leave their text; nothing goes out after the first one.
TEST(MidiFileWriterErrors, FailuresAreReturnedNotFatal) {
    static int calls, fail_at;
    // The old count is compared before it goes up, so fail_at 0 refuses the very first byte and
    // leaves calls at 1. A fail_at of -1 matches no call. The counters are static so that the
    // lambda needs no capture.
    auto failing_putc = [](void*, int byte) { return calls++ == fail_at ? -1 : byte; };
    struct Case {
        midi::PutcCallback putc;
        midi::TrackCallback track;
        int fail_at;
        const char* error;
        int calls;  // bytes offered to the callback, the failing one included
    } cases[] = {
        {nullptr, empty_track, -1, "mfmf_write() called without setting Mf_putc", 0},
        {failing_putc, nullptr, -1, "mfmf_write() called without setting Mf_mf_writetrack", 0},
        {failing_putc, empty_track, 0, "error writing", 1},
        {failing_putc, empty_track, 25, "error writing", 26},  // a tempo track event
        {failing_putc, empty_track, 37, "error writing", 38},  // patching its length
        {failing_putc, empty_track, 50, "error writing", 51},  // track 1
    };
    // The header is offered as bytes 0 to 13, the tempo track's head as 14 to 21 and its events as
    // 22 to 32. So 25 is the fourth byte of the tempo event, and 37 comes after those 33 bytes,
    // during the patch.
    for (const Case& c : cases) {
        calls = 0;
        fail_at = c.fail_at;
        // failing_putc puts nothing in this file; it is there for mfmf_write() to seek in, and it
        // disappears when closed.
        std::FILE* file = std::tmpfile();
        MidiFileWriter writer;
        writer.Mf_putc = c.putc;
        writer.Mf_mf_writetrack = c.track;
        writer.tempo_track = tempo_track;
        EXPECT_EQ(midi::mfmf_write(writer, 1, 3, 96, file), -1) << c.error;
        EXPECT_STREQ(writer.error, c.error);
        // Equal counts prove that no byte was offered after the refused one, although two more
        // tracks were due.
        EXPECT_EQ(calls, c.calls) << c.error;
        std::fclose(file);
    }

    MidiFileWriter writer;
    writer.Mf_putc = failing_putc;
    calls = 0;
    // Here an event is written outside mfmf_write(). The time step's byte goes out, the 0xFF after
    // it is refused, and the call returns -1 instead of the 2 data bytes. The count has to be
    // reset first because it is left over from the loop.
    fail_at = 1;
    const uint8_t text[2] = {'a', 'b'};
    EXPECT_EQ(midi::mf_write_meta_event(writer, 0, 0x01, text, 2), -1);
    // A fresh writer has neither a callback nor the error left by the call above, so the text
    // checked below comes from mf_putc() itself.
    writer = MidiFileWriter{};
    EXPECT_EQ(midi::mf_putc(writer, 0x41), -1);
    EXPECT_STREQ(writer.error, "Mf_putc undefined");
}

// A pipe cannot seek back, so the length patch fails.
TEST(MidiFileWriterErrors, UnseekableOutput) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // The stream takes over the write end, and fclose() closes it; the read end stays a bare
    // descriptor to be closed by hand. The few bytes of this file fit in the pipe, so nothing
    // blocks although nobody reads.
    std::FILE* file = fdopen(fds[1], "wb");
    MidiFileWriter writer;
    writer.Mf_putc = put_to_file;
    writer.Mf_mf_writetrack = empty_track;
    writer.tempo_track = tempo_track;
    writer.user = file;
    EXPECT_EQ(midi::mfmf_write(writer, 1, 2, 96, file), -1);
    EXPECT_STREQ(writer.error, "error seeking during final stage of write");
    // The write end goes first. Flushing into a pipe whose read end is already closed would raise
    // SIGPIPE and end the test program.
    std::fclose(file);
    close(fds[0]);
}

// A chunk's length has 32 bits: a track that would pass them fails instead of wrapping.
// (The fill pretends to have written that much.)
TEST(MidiFileWriterErrors, TrackLongerThanALengthHolds) {
    // The two values lie on either side of the limit once the four bytes of End of Track are
    // added: 0xFFFFFFFF - 4 reaches exactly 0xFFFFFFFF and fits, while 0xFFFFFFFF - 3 passes it by
    // one. The sums are made in 64 bits and can't wrap.
    for (uint64_t pretended : {uint64_t{0xFFFFFFFF} - 4, uint64_t{0xFFFFFFFF} - 3}) {
        static uint64_t bytes;
        // Assigned separately because a static's initialiser would run on the first pass alone.
        bytes = pretended;
        std::FILE* file = std::tmpfile();
        MidiFileWriter writer;
        writer.Mf_putc = put_to_file;
        writer.user = file;
        writer.Mf_mf_writetrack = [](MidiFileWriter& w, int) { w.bytes_written = bytes; };
        const bool fits = pretended + kEndOfTrack.size() <= 0xFFFFFFFF;
        EXPECT_EQ(midi::mfmf_write(writer, 0, 1, 96, file), fits ? 0 : -1) << pretended;
        EXPECT_STREQ(
            writer.error,
            fits ? nullptr : "track too long for a MIDI file (more than 4294967295 bytes)");
        std::fclose(file);
    }
}

// A channel above 15 is reported on standard error and the file goes on.
TEST_F(MidiFileWriterTest, ChannelAboveFifteenIsReportedOnly) {
    ::testing::internal::CaptureStderr();
    Bytes bytes = write_file(path, 2, [](MidiFileWriter& writer, int) {
        const uint8_t program = 3;
        // The channel is not masked: 17 is 0x11, and 0xC0 combined with it gives 0xD1, the status
        // in the expected bytes. That is another event with one data byte, so midicsv can still
        // read the file to its end.
        midi::mf_write_midi_event(writer, 0, 0xC0, 17, &program, 1);
    });
    std::string err = ::testing::internal::GetCapturedStderr();
    // Searching backwards from position 0 can match at the start only, so this tests the prefix
    // and leaves the rest of the message open.
    EXPECT_EQ(err.rfind("error: MIDI channel greater than 16\n: ", 0), 0u) << err;
    EXPECT_EQ(bytes, header(2) + chunk(kTempo120 + kEndOfTrack) +
                         chunk(Bytes{0x00, 0xD1, 3} + kEndOfTrack));
    EXPECT_EQ(midi_test::midicsv(path).back(), "exit 0");
}

namespace {

// The block form of put_to_file: it returns the count when every byte was taken and -1 after a
// short write.
long write_to_file(void* user, const uint8_t* bytes, long count) {
    std::FILE* file = static_cast<std::FILE*>(user);
    return std::fwrite(bytes, 1, static_cast<size_t>(count), file) == static_cast<size_t>(count)
               ? count
               : -1;
}

// Tracks longer than the writer's buffer, with every event form and a channel above 15.
void long_track(MidiFileWriter& writer, int track) {
    const uint8_t text[3] = {'a', 'b', 'c'};
    // After the tempo track the callback sees numbers 1 to 3, giving 30000, 60000 and 90000
    // events. Everything is computed from i, so each run produces the same bytes and the files can
    // be compared.
    for (uint32_t i = 0; i < 30000u * static_cast<uint32_t>(track); ++i) {
        const uint8_t data[2] = {static_cast<uint8_t>(i & 0x7F), 64};
        // The product wraps at 32 bits and scatters the values, and the shift by 0 to 31 spreads
        // them over all sizes. For i = 1 the result is 1327217880, above the largest time step, so
        // the limit is exercised too.
        const uint32_t delta = (i * 2654435761u) >> (i % 32);  // 1 to 4 bytes and beyond
        midi::mf_write_midi_event(writer, delta, 0x90, static_cast<int>(i % 16), data,
                                  1 + static_cast<int>(i % 2));
        // At i = 0, 1000, 2000 and so on a text event is mixed in, with i itself as its time step.
        if (i % 1000 == 0) midi::mf_write_meta_event(writer, i, 0x01, text, 3);
    }
    const uint8_t key[2] = {60, 0};
    midi::mf_write_midi_event(writer, 0, 0x80, 16, key, 2);
}

// Writes the long tracks, through block if it is set and byte by byte if it is null. The outcome
// of mfmf_write() isn't checked here, since one caller wants a failure; the error text goes back
// through the pointer.
Bytes write_buffered(const std::string& path, midi::WriteCallback block, const char** error) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    MidiFileWriter writer;
    writer.Mf_putc = put_to_file;
    writer.Mf_write = block;
    writer.Mf_mf_writetrack = long_track;
    writer.tempo_track = tempo_track;
    writer.user = file;
    midi::mfmf_write(writer, 1, 4, 96, file);
    *error = writer.error;
    std::fclose(file);
    return midi_test::read_bytes(path);
}

}  // namespace

// Gathering the bytes for one write per buffer changes nothing in the file, across
// buffer boundaries and length patches; a failed write fails the file.
TEST_F(MidiFileWriterTest, BufferedWritesGiveTheSameFile) {
    // Starts as a non-null text, so finding a null pointer afterwards shows that write_buffered()
    // stored the writer's own result.
    const char* error = "";
    const Bytes byte_by_byte = write_buffered(path, nullptr, &error);
    EXPECT_EQ(error, nullptr);
    // Guards the test itself: a file of more than four buffers must cross buffer boundaries,
    // without which the comparison would prove little.
    EXPECT_GT(byte_by_byte.size(), 4u * midi::kWriterBufferSize);
    EXPECT_EQ(write_buffered(path, write_to_file, &error), byte_by_byte);
    EXPECT_EQ(error, nullptr);

    // Returns one less than asked and writes nothing. The result isn't negative for a block of one
    // byte or more, so a short count must be enough for the writer to report failure.
    auto refusing = [](void*, const uint8_t*, long count) { return count - 1; };
    write_buffered(path, refusing, &error);
    EXPECT_STREQ(error, "error writing");
}
