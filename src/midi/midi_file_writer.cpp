// The Standard MIDI File writer. Bytes go out one at a time through Mf_putc; each
// track's length is known only at its end, so it is patched by seeking back.
#include "midi/midi_file_writer.h"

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
    return writer.error == nullptr ? 0 : -1;
}

void mf_write_track_chunk(MidiFileWriter& writer, std::FILE* file, TrackCallback fill, int track) {
    if (writer.error != nullptr) return;
    long start = std::ftell(file);
    write_chunk_id(writer, "MTrk");
    mf_write_32bit(writer, 0);  // placeholder until the length is known

    writer.bytes_written = 0;
    fill(writer, track);
    mf_write_meta_event(writer, 0, kMetaEndOfTrack, nullptr, 0);
    uint32_t length = writer.bytes_written;
    if (writer.error != nullptr) return;

    // Seeking flushes the buffered bytes, so a full disk may show up here first.
    long end = std::ftell(file);
    if (start < 0 || end < 0 || std::fseek(file, start, SEEK_SET) != 0) {
        fail(writer, "error seeking during final stage of write");
        return;
    }
    write_chunk_id(writer, "MTrk");
    mf_write_32bit(writer, length);
    if (std::fseek(file, end, SEEK_SET) != 0)
        fail(writer, "error seeking during final stage of write");
}

int mf_write_midi_event(MidiFileWriter& writer, uint32_t delta, uint8_t type, int channel,
                        const uint8_t* data, int count) {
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
    uint32_t value =
        microseconds_per_quarter > kMaxTempoValue ? kMaxTempoValue : microseconds_per_quarter;
    mf_putc(writer, 0);
    mf_putc(writer, kMetaEvent);
    mf_putc(writer, kMetaSetTempo);
    mf_putc(writer, 3);
    mf_putc(writer, static_cast<int>((value >> 16) & 0xFF));
    mf_putc(writer, static_cast<int>((value >> 8) & 0xFF));
    mf_putc(writer, static_cast<int>(value & 0xFF));
}

void mf_write_var_len(MidiFileWriter& writer, uint32_t value) {
    uint8_t groups[5];
    int n = 0;
    do {
        groups[n++] = static_cast<uint8_t>(value & 0x7F);
        value >>= 7;
    } while (value > 0);
    while (n > 1) mf_putc(writer, groups[--n] | 0x80);
    mf_putc(writer, groups[0]);
}

void mf_write_32bit(MidiFileWriter& writer, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        mf_putc(writer, static_cast<int>((value >> shift) & 0xFF));
}

void mf_write_16bit(MidiFileWriter& writer, int value) {
    mf_putc(writer, (value >> 8) & 0xFF);
    mf_putc(writer, value & 0xFF);
}

int mf_putc(MidiFileWriter& writer, int byte) {
    if (writer.error != nullptr) return -1;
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
