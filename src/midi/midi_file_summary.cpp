// The figures need only note-ons, tempo changes and the end of every track; the shared
// reader walks the chunks and events, running status included.
#include "midi/midi_file_summary.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include "midi/smf_reader.h"

namespace midi {

namespace {

// The range is the caller's to check: the one call asks for 3 bytes only once the event's length
// is 3. Bytes 07 A1 20 give 0x07A120, or 500000.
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
    // A read of 0 bytes means either the end or an error; only ferror tells them apart, and it
    // must be asked before fclose.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) *error = std::string("Can't read ") + path;
    return !failed;
}

// One track's events; tempo changes go into tempos by tick.
bool read_track(const std::vector<uint8_t>& bytes, const SmfChunk& chunk, MidiFileSummary* s,
                std::map<uint64_t, uint32_t>* tempos, uint64_t* last_tick) {
    SmfTrackReader events = track_reader(bytes.data(), chunk);
    SmfEvent e;
    std::string reason;
    uint64_t tick = 0;
    while (!events.done()) {
        if (!events.next(&e, &reason)) return false;
        // Every event's delta counts, whatever its kind; leaving out the events that give no
        // figure would shift all later ticks.
        tick += e.delta;
        if (e.status == 0xFF) {
            // All tracks share one map, so a tempo found in any track applies to the whole piece.
            // A later change at the same tick replaces the earlier one.
            if (e.meta_type == 0x51 && e.length == 3)
                (*tempos)[tick] = big_endian(bytes, e.data, 3);
        } else if (e.status < 0xF0) {
            const int kind = e.status & 0xF0;
            const int key = bytes[e.data];
            // A note-on with velocity 0 is a note-off by MIDI convention.
            if (kind == 0x90 && bytes[e.data + 1] > 0) {
                ++s->notes;
                // The initial -1 would win every min, so the first key is taken as it is; max
                // needs no such case.
                s->lowest = s->lowest < 0 ? key : std::min(s->lowest, key);
                s->highest = std::max(s->highest, key);
                s->channels |= static_cast<uint16_t>(1u << (e.status & 0x0F));
            }
        }
        *last_tick = std::max(*last_tick, tick);
    }
    return true;
}

}  // namespace

// The figures gather in *summary track by track, so after a -1 it may hold those of the tracks
// already read.
int summarize_midi_file(const char* path, MidiFileSummary* summary, std::string* error) {
    *summary = MidiFileSummary();
    std::vector<uint8_t> bytes;
    if (!read_file(path, &bytes, error)) return -1;
    SmfHeader header;
    std::string reason;
    if (!read_smf_header(bytes.data(), bytes.size(), 0, &header, &reason)) {
        *error = std::string(path) + " is not a MIDI file";
        return -1;
    }
    const uint32_t division = header.division;
    // The sum below divides by ticks per quarter note: 0 is impossible there, and a set top bit
    // means SMPTE frames instead.
    if (division == 0 || (division & 0x8000) != 0) {
        *error = std::string(path) + ": unsupported time division";
        return -1;
    }
    std::map<uint64_t, uint32_t> tempos;
    uint64_t last_tick = 0;
    size_t at = header.chunks;
    // Only read_smf_chunk moves the position on. Fewer than 8 bytes left cannot hold a chunk's tag
    // and length, and are ignored.
    while (at + 8 <= bytes.size()) {
        SmfChunk chunk;
        if (!read_smf_chunk(bytes.data(), bytes.size(), &at, &chunk, &reason)) {
            *error = std::string(path) + ": a chunk runs past the end of the file";
            return -1;
        }
        if (std::strcmp(chunk.tag, "MTrk") == 0 &&
            !read_track(bytes, chunk, summary, &tempos, &last_tick)) {
            *error = std::string(path) + ": a track cannot be read";
            return -1;
        }
    }
    // Seconds tempo by tempo; 120 beats per minute until the first Set Tempo.
    double seconds = 0.0;
    uint64_t from = 0;
    uint32_t tempo = 500000;  // microseconds per quarter note
    for (const auto& change : tempos) {
        // The map runs in tick order, so all later changes lie past the end too; the sum after the
        // loop covers the rest.
        if (change.first >= last_tick) break;
        // The cast makes the whole sum floating point. At division 480, 960 ticks of tempo 500000
        // last 1 second.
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
    // Each pass clears the lowest set bit: 0x0205 becomes 0x0204, 0x0200, then 0, which counts 3.
    for (; channels != 0; channels &= static_cast<uint16_t>(channels - 1)) ++count;
    return count;
}

}  // namespace midi
