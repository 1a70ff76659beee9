// A small reader of its own: the figures need only note-ons, tempo changes and the end
// of every track, and a reader that follows running status and skips what it does not
// need reads every file the writer makes.
#include "midi/midi_file_summary.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

namespace midi {

namespace {

// A read past the end clears ok, which nothing sets again, so a caller can read several values and
// test ok once. bytes is a reference: the vector must outlive the Reader.
struct Reader {
    const std::vector<uint8_t>& bytes;
    size_t at;
    size_t end;
    bool ok = true;

    int byte() {
        if (at >= end) {
            ok = false;
            return 0;
        }
        return bytes[at++];
    }
    uint32_t quantity() {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            const int b = byte();
            value = (value << 7) | (b & 0x7F);
            if ((b & 0x80) == 0) return value;
        }
        ok = false;
        return value;
    }
    void skip(uint32_t count) {
        if (count > end - at) ok = false;
        // After a failure the position goes to end, so at never passes it.
        at = ok ? at + count : end;
    }
};

// Indexes without a bounds check: callers first make sure that count bytes from at on lie within
// b.
uint32_t big_endian(const std::vector<uint8_t>& b, size_t at, int count) {
    uint32_t value = 0;
    for (int i = 0; i < count; ++i) value = (value << 8) | b[at + i];
    return value;
}

bool read_file(const char* path, std::vector<uint8_t>* bytes, std::string* error) {
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        *error = std::string("Can't read ") + path + ": " + std::strerror(errno);
        return false;
    }
    uint8_t buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes->insert(bytes->end(), buffer, buffer + got);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) *error = std::string("Can't read ") + path;
    return !failed;
}

// One track's events from r.at to r.end; tempo changes go into tempos by tick.
bool read_track(Reader r, MidiFileSummary* s, std::map<uint64_t, uint32_t>* tempos,
                uint64_t* last_tick) {
    // 64 bits wide, since deltas of up to 28 bits each add up over the track.
    uint64_t tick = 0;
    int status = 0;
    while (r.ok && r.at < r.end) {
        tick += r.quantity();
        int b = r.byte();
        if (b < 0x80) {
            if (status == 0) return false;
            --r.at;  // running status: b is the first data byte
            b = status;
        }
        if (b == 0xFF) {
            const int type = r.byte();
            const uint32_t length = r.quantity();
            // big_endian checks no bounds and does not move r, hence the test for 3 bytes here and
            // the skip below even for a tempo. 07 A1 20 gives 500000; a later change at the same
            // tick replaces the earlier one.
            if (type == 0x51 && length == 3 && r.end - r.at >= 3)
                (*tempos)[tick] = big_endian(r.bytes, r.at, 3);
            r.skip(length);
            status = 0;
        } else if (b == 0xF0 || b == 0xF7) {
            r.skip(r.quantity());
            status = 0;
        } else {
            status = b;
            const int kind = b & 0xF0;
            const int data1 = r.byte();
            const int data2 = (kind == 0xC0 || kind == 0xD0) ? 0 : r.byte();
            // A note-on with velocity 0 acts as a note-off, so it is not counted.
            if (kind == 0x90 && data2 > 0) {
                ++s->notes;
                // -1 means no note yet. A plain min would keep it for good, while the max below
                // drops it at the first note.
                s->lowest = s->lowest < 0 ? data1 : std::min(s->lowest, data1);
                s->highest = std::max(s->highest, data1);
                s->channels |= static_cast<uint16_t>(1u << (b & 0x0F));
            }
        }
        *last_tick = std::max(*last_tick, tick);
    }
    return r.ok;
}

}  // namespace

int summarize_midi_file(const char* path, MidiFileSummary* summary, std::string* error) {
    *summary = MidiFileSummary();
    std::vector<uint8_t> bytes;
    if (!read_file(path, &bytes, error)) return -1;
    if (bytes.size() < 14 || std::memcmp(bytes.data(), "MThd", 4) != 0) {
        *error = std::string(path) + " is not a MIDI file";
        return -1;
    }
    const uint32_t division = big_endian(bytes, 12, 2);
    // A set top bit means SMPTE time, which counts in frames; the seconds below need ticks per
    // quarter note.
    if (division == 0 || (division & 0x8000) != 0) {
        *error = std::string(path) + ": unsupported time division";
        return -1;
    }
    std::map<uint64_t, uint32_t> tempos;
    uint64_t last_tick = 0;
    // Goes by the header's stated length: 6 puts the first chunk at byte 14.
    size_t at = 8 + big_endian(bytes, 4, 4);
    while (at + 8 <= bytes.size()) {
        const uint32_t length = big_endian(bytes, at + 4, 4);
        const size_t begin = at + 8;
        if (length > bytes.size() - begin) {
            *error = std::string(path) + ": a chunk runs past the end of the file";
            return -1;
        }
        // Chunks of other kinds are passed over. The tracks share tempos and last_tick, since a
        // tempo change in one track sets the time for all.
        if (std::memcmp(&bytes[at], "MTrk", 4) == 0 &&
            !read_track(Reader{bytes, begin, begin + length}, summary, &tempos, &last_tick)) {
            *error = std::string(path) + ": a track cannot be read";
            return -1;
        }
        at = begin + length;
    }
    // Seconds tempo by tempo; 120 beats per minute until the first Set Tempo.
    double seconds = 0.0;
    uint64_t from = 0;
    uint32_t tempo = 500000;  // microseconds per quarter note
    for (const auto& change : tempos) {
        // The map is sorted by tick, so everything from here on lies at or after the last event
        // and adds no time. With division 480, a change to 250000 at tick 480 and last_tick 960,
        // the sum is 0.5 + 0.25 = 0.75 seconds.
        if (change.first >= last_tick) break;
        seconds += static_cast<double>(change.first - from) * tempo / division / 1e6;
        from = change.first;
        tempo = change.second;
    }
    seconds += static_cast<double>(last_tick - from) * tempo / division / 1e6;
    summary->seconds = seconds;
    return 0;
}

int channel_count(uint16_t channels) {
    int count = 0;
    // Each pass clears the lowest set bit: binary 1010 becomes 1000, then 0, a count of 2.
    for (; channels != 0; channels &= static_cast<uint16_t>(channels - 1)) ++count;
    return count;
}

}  // namespace midi
