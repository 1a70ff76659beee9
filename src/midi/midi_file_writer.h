// A small writer of Standard MIDI Files driven by callbacks: the caller supplies a
// put-character function and a function that fills one track; the writer makes the
// header chunk, wraps each track in a chunk, appends End of Track and patches each
// chunk's length by seeking back. A failure stops the file and leaves its text in the
// writer instead of ending the program, so that the caller can remove the partial file.
// A caller that also supplies a block-write function has the bytes gathered in the
// writer and handed over a buffer at a time: files of millions of events then cost a
// few instructions per byte instead of a call of the C library for each.
#pragma once

#include <cstdint>
#include <cstdio>

namespace midi {

struct MidiFileWriter;

// Writes one byte; returns the byte, or -1 when it could not be written.
using PutcCallback = int (*)(void* user, int byte);
// Writes count bytes; returns count, or -1 when they could not all be written.
using WriteCallback = long (*)(void* user, const uint8_t* bytes, long count);
// Writes the events of one track (without End of Track).
using TrackCallback = void (*)(MidiFileWriter& writer, int track);
// Writes all of track 0 of a format 1 file, chunk and length patch included.
using TempoTrackCallback = void (*)(MidiFileWriter& writer, std::FILE* file);

constexpr long kWriterBufferSize = 1 << 16;

struct MidiFileWriter {
    PutcCallback Mf_putc = nullptr;
    TrackCallback Mf_mf_writetrack = nullptr;
    TempoTrackCallback tempo_track = nullptr;  // optional
    WriteCallback Mf_write = nullptr;          // optional: bytes then go out a buffer at a time
    void* user = nullptr;                      // the callbacks' own state (their open file)
    uint64_t bytes_written = 0;                // bytes since the current track's data began
    const char* error = nullptr;               // the first failure; nothing is written after it
    // Bytes gathered for Mf_write: [0, used) of buffer, which mfmf_write provides.
    uint8_t* buffer = nullptr;
    long used = 0;
};

// Writes a whole file: header, the tempo track (format 1 with tempo_track set), then the
// regular tracks up to ntracks. The file must be open for writing and seekable; bytes go
// out only through Mf_putc, which writes to the same file. Returns 0, or -1 with
// writer.error set.
int mfmf_write(MidiFileWriter& writer, int format, int ntracks, int division, std::FILE* file);

// One track chunk at the file's position: "MTrk", the events from fill, End of Track, and
// the length patched in. For the tempo-track callback and mfmf_write itself.
void mf_write_track_chunk(MidiFileWriter& writer, std::FILE* file, TrackCallback fill, int track);

// A channel event: delta, status (type OR channel), count data bytes. Returns count.
int mf_write_midi_event(MidiFileWriter& writer, uint32_t delta, uint8_t type, int channel,
                        const uint8_t* data, int count);

// mf_write_midi_event for one or two data bytes and a channel of 0 to 15, straight into
// the buffer when it has room (the common case, kept inline for files of millions of
// events).
// Puts a channel event (delta clamped to 0x0FFFFFFF, status, count data bytes) at out
// and returns the end of it; writes up to kMostEventBytes bytes.
constexpr long kMostEventBytes = 7;
inline uint8_t* mf_put_channel_event(uint8_t* out, uint32_t delta, uint8_t status, uint8_t data1,
                                     uint8_t data2, int count) {
    int n;
    if (delta < 0x80) {
        out[0] = static_cast<uint8_t>(delta);
        n = 1;
    } else {
        if (delta > 0x0FFFFFFF) delta = 0x0FFFFFFF;
        n = delta < (1u << 14) ? 2 : delta < (1u << 21) ? 3 : 4;
        for (int i = n - 1, shift = 0; i >= 0; --i, shift += 7)
            out[i] = static_cast<uint8_t>(((delta >> shift) & 0x7F) | (i == n - 1 ? 0 : 0x80));
    }
    out[n] = status;
    out[n + 1] = data1;
    out[n + 2] = data2;  // beyond the event for one data byte: overwritten by the next
    return out + n + 1 + count;
}

// Where the next bytes go when the buffer has room for bytes more and nothing failed, for
// a caller that puts several events at once with mf_put_channel_event; else nullptr.
inline uint8_t* mf_buffer_room(MidiFileWriter& writer, long bytes) {
    if (writer.buffer == nullptr || writer.error != nullptr ||
        writer.used + bytes > kWriterBufferSize)
        return nullptr;
    return writer.buffer + writer.used;
}

// Where the next bytes go with room for bytes more (at most kWriterBufferSize), the
// gathered bytes handed to Mf_write first when the buffer has less room; nullptr when the
// writer has no buffer or has failed. A caller that puts the events of a whole track
// takes its room in steps this way, so that the buffer fills to the last few bytes.
uint8_t* mf_reserve(MidiFileWriter& writer, long bytes);

// Counts the bytes put since mf_buffer_room or mf_reserve as written; end is the last
// event's end.
inline void mf_commit_buffer(MidiFileWriter& writer, const uint8_t* end) {
    const long n = end - (writer.buffer + writer.used);
    writer.used += n;
    writer.bytes_written += static_cast<uint64_t>(n);
}

inline void mf_write_channel_event(MidiFileWriter& writer, uint32_t delta, uint8_t status,
                                   uint8_t data1, uint8_t data2, int count) {
    uint8_t* out = mf_buffer_room(writer, kMostEventBytes);
    if (out == nullptr) {
        const uint8_t data[2] = {data1, data2};
        mf_write_midi_event(writer, delta, status & 0xF0, status & 0x0F, data, count);
        return;
    }
    mf_commit_buffer(writer, mf_put_channel_event(out, delta, status, data1, data2, count));
}
// A meta event: delta, 0xFF, type, length, data. Returns count, or -1 when a byte failed.
int mf_write_meta_event(MidiFileWriter& writer, uint32_t delta, uint8_t type, const uint8_t* data,
                        int count);
// Set Tempo at delta 0; values past three bytes are written as the largest that fits.
void mf_write_tempo(MidiFileWriter& writer, uint32_t microseconds_per_quarter);

// The largest variable-length quantity a file can hold: four bytes of seven bits.
constexpr uint32_t kMaxVarLen = 0x0FFFFFFF;

// Numbers: a variable-length quantity (values above kMaxVarLen are written as
// kMaxVarLen), and big-endian 32- and 16-bit values.
void mf_write_var_len(MidiFileWriter& writer, uint32_t value);
void mf_write_32bit(MidiFileWriter& writer, uint32_t value);
void mf_write_16bit(MidiFileWriter& writer, int value);

// The one place where bytes leave the writer: returns what Mf_putc returned (the byte
// when it was gathered for Mf_write), or -1 once the writer has failed.
int mf_putc(MidiFileWriter& writer, int byte);

// Hands the gathered bytes to Mf_write; false when the writer has failed.
bool mf_flush(MidiFileWriter& writer);

}  // namespace midi
