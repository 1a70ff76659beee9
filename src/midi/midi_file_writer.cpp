// The Standard MIDI File writer. Bytes go out one at a time through Mf_putc, or through
// the writer's buffer to Mf_write; each track's length is known only at its end, so it
// is patched by seeking back (after the buffer went out).
#include "midi/midi_file_writer.h"

#include <vector>

#include "midi/midi_codes.h"

namespace midi {

// Only the first failure counts: later ones are its consequences.
static void fail(MidiFileWriter& writer, const char* text) {
    if (writer.error == nullptr) writer.error = text;
}

static void write_chunk_id(MidiFileWriter& writer, const char* id) {
    for (int i = 0; i < 4; ++i) mf_putc(writer, static_cast<unsigned char>(id[i]));
}

int mfmf_write(MidiFileWriter& writer, int format, int ntracks, int division, std::FILE* file) {
    writer.error = nullptr;
    writer.bytes_written = 0;
    if (writer.Mf_putc == nullptr) {
        fail(writer, "mfmf_write() called without setting Mf_putc");
        return -1;
    }
    if (writer.Mf_mf_writetrack == nullptr) {
        fail(writer, "mfmf_write() called without setting Mf_mf_writetrack");
        return -1;
    }
    std::vector<uint8_t> buffer(writer.Mf_write != nullptr ? kWriterBufferSize : 0);
    writer.buffer = buffer.data();
    writer.used = 0;
    write_chunk_id(writer, "MThd");
    mf_write_32bit(writer, 6);
    mf_write_16bit(writer, format);
    mf_write_16bit(writer, ntracks);
    mf_write_16bit(writer, division);

    int track = 0;
    if (format == kFormatMultiTrack && writer.tempo_track != nullptr) {
        writer.tempo_track(writer, file);
        track = 1;
    }
    for (; track < ntracks && writer.error == nullptr; ++track)
        mf_write_track_chunk(writer, file, writer.Mf_mf_writetrack, track);
    mf_flush(writer);
    writer.buffer = nullptr;
    return writer.error == nullptr ? 0 : -1;
}

void mf_write_track_chunk(MidiFileWriter& writer, std::FILE* file, TrackCallback fill, int track) {
    if (!mf_flush(writer)) return;
    long start = std::ftell(file);
    write_chunk_id(writer, "MTrk");
    mf_write_32bit(writer, 0);  // placeholder until the length is known

    writer.bytes_written = 0;
    fill(writer, track);
    mf_write_meta_event(writer, 0, kMetaEndOfTrack, nullptr, 0);
    // The chunk's length field has 32 bits: a longer track would wrap it.
    if (writer.bytes_written > 0xFFFFFFFFu) {
        fail(writer, "track too long for a MIDI file (more than 4294967295 bytes)");
        return;
    }
    const uint32_t length = static_cast<uint32_t>(writer.bytes_written);
    if (!mf_flush(writer)) return;

    // Seeking flushes the buffered bytes, so a full disk may show up here first.
    long end = std::ftell(file);
    if (start < 0 || end < 0 || std::fseek(file, start, SEEK_SET) != 0) {
        fail(writer, "error seeking during final stage of write");
        return;
    }
    write_chunk_id(writer, "MTrk");
    mf_write_32bit(writer, length);
    if (!mf_flush(writer)) return;
    if (std::fseek(file, end, SEEK_SET) != 0)
        fail(writer, "error seeking during final stage of write");
}

// The bytes of a variable-length quantity into out (room for 4); returns their number.
static inline int encode_var_len(uint32_t value, uint8_t* out) {
    if (value > kMaxVarLen) value = kMaxVarLen;
    if (value < 0x80) {
        out[0] = static_cast<uint8_t>(value);
        return 1;
    }
    int n = value < (1u << 14) ? 2 : value < (1u << 21) ? 3 : 4;
    for (int i = n - 1, shift = 0; i >= 0; --i, shift += 7)
        out[i] = static_cast<uint8_t>(((value >> shift) & 0x7F) | (i == n - 1 ? 0 : 0x80));
    return n;
}

int mf_write_midi_event(MidiFileWriter& writer, uint32_t delta, uint8_t type, int channel,
                        const uint8_t* data, int count) {
    // Straight into the buffer when the whole event fits: the common case by far.
    if (writer.buffer != nullptr && writer.error == nullptr && channel <= kMaxChannel &&
        count <= 2 && writer.used + 7 <= kWriterBufferSize) {
        uint8_t* out = writer.buffer + writer.used;
        int n = encode_var_len(delta, out);
        out[n++] = static_cast<uint8_t>(type | channel);
        for (int i = 0; i < count; ++i) out[n++] = data[i];
        writer.used += n;
        writer.bytes_written += static_cast<uint64_t>(n);
        return count;
    }
    mf_write_var_len(writer, delta);
    // A wrong channel spoils one event, not the file: say so and go on.
    if (channel > kMaxChannel) std::perror("error: MIDI channel greater than 16\n");
    mf_putc(writer, type | channel);
    for (int i = 0; i < count; ++i) mf_putc(writer, data[i]);
    return count;
}

int mf_write_meta_event(MidiFileWriter& writer, uint32_t delta, uint8_t type, const uint8_t* data,
                        int count) {
    mf_write_var_len(writer, delta);
    mf_putc(writer, kMetaEvent);
    mf_putc(writer, type);
    mf_write_var_len(writer, static_cast<uint32_t>(count));
    for (int i = 0; i < count; ++i)
        if (mf_putc(writer, data[i]) != data[i]) return -1;
    return count;
}

void mf_write_tempo(MidiFileWriter& writer, uint32_t microseconds_per_quarter) {
    // Tempos under 4 beats per minute would lose their top bits and play fast.
    // A value of 0 would be no tempo: the fastest the file holds stands in.
    uint32_t value =
        microseconds_per_quarter > kMaxTempoValue ? kMaxTempoValue : microseconds_per_quarter;
    if (value == 0) value = 1;
    mf_putc(writer, 0);
    mf_putc(writer, kMetaEvent);
    mf_putc(writer, kMetaSetTempo);
    mf_putc(writer, 3);
    mf_putc(writer, static_cast<int>((value >> 16) & 0xFF));
    mf_putc(writer, static_cast<int>((value >> 8) & 0xFF));
    mf_putc(writer, static_cast<int>(value & 0xFF));
}

void mf_write_var_len(MidiFileWriter& writer, uint32_t value) {
    uint8_t bytes[4];
    const int n = encode_var_len(value, bytes);
    for (int i = 0; i < n; ++i) mf_putc(writer, bytes[i]);
}

void mf_write_32bit(MidiFileWriter& writer, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        mf_putc(writer, static_cast<int>((value >> shift) & 0xFF));
}

void mf_write_16bit(MidiFileWriter& writer, int value) {
    mf_putc(writer, (value >> 8) & 0xFF);
    mf_putc(writer, value & 0xFF);
}

bool mf_flush(MidiFileWriter& writer) {
    if (writer.error != nullptr) return false;
    if (writer.used == 0) return true;
    const long count = writer.used;
    writer.used = 0;
    if (writer.Mf_write(writer.user, writer.buffer, count) != count) {
        fail(writer, "error writing");
        return false;
    }
    return true;
}

uint8_t* mf_reserve(MidiFileWriter& writer, long bytes) {
    if (writer.buffer == nullptr || writer.error != nullptr) return nullptr;
    if (writer.used + bytes > kWriterBufferSize && !mf_flush(writer)) return nullptr;
    return writer.buffer + writer.used;
}

int mf_putc(MidiFileWriter& writer, int byte) {
    if (writer.error != nullptr) return -1;
    if (writer.buffer != nullptr) {
        if (writer.used == kWriterBufferSize && !mf_flush(writer)) return -1;
        writer.buffer[writer.used++] = static_cast<uint8_t>(byte);
        ++writer.bytes_written;
        return byte & 0xFF;
    }
    if (writer.Mf_putc == nullptr) {
        fail(writer, "Mf_putc undefined");
        return -1;
    }
    int result = writer.Mf_putc(writer.user, byte & 0xFF);
    if (result == -1) {
        fail(writer, "error writing");
        return -1;
    }
    ++writer.bytes_written;
    return result;
}

}  // namespace midi
