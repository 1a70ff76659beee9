// The shared reader walks the chunks and events; this check adds what a strict reader
// asks beyond what the reader refuses itself.
#include "smf_check.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "midi/smf_reader.h"

namespace fuzz {

namespace {

// Reads the track's events in order and keeps one piece of state, whether End of Track has been
// seen. The flag is tested before each read, so a further event is refused without being parsed,
// and a track whose bytes run out first is caught after the loop.
bool check_track(const uint8_t* data, const midi::SmfChunk& chunk, std::string* error) {
    midi::SmfTrackReader events = midi::track_reader(data, chunk);
    midi::SmfEvent e;
    bool ended = false;
    while (!events.done()) {
        if (ended) {
            *error = "event after End of Track at byte " + std::to_string(events.at);
            return false;
        }
        if (!events.next(&e, error)) return false;
        const std::string at = " at byte " + std::to_string(e.offset);
        if (e.status == 0xFF && e.meta_type == 0x2F) {
            if (e.length != 0) {
                *error = "End of Track with data" + at;
                return false;
            }
            // Setting a flag instead of returning sends the loop round once more, so bytes left in
            // the chunk after End of Track are noticed.
            ended = true;
        } else if (e.status < 0xF0) {
            // Statuses below 0xF0 are channel messages, whose data bytes have seven bits: 90 3C 80
            // is refused for its last byte. Meta and system exclusive events skip this test.
            for (uint32_t i = 0; i < e.length; ++i)
                if (data[e.data + i] & 0x80) {
                    *error = "data byte with the high bit set" + at;
                    return false;
                }
        }
    }
    if (!ended) {
        *error = "track without End of Track";
        return false;
    }
    return true;
}

}  // namespace

std::string check_smf(const uint8_t* data, size_t size) {
    midi::SmfHeader header;
    std::string error;
    if (!midi::read_smf_header(data, size, 0, &header, &error)) return error;
    if (header.length != 6) return "header length " + std::to_string(header.length);
    if (header.format > 2) return "format " + std::to_string(header.format);
    // Format 0 means a single track. Formats 1 and 2 pass with any count; with 0 tracks the loop
    // below is skipped and the file must end right after the header.
    if (header.format == 0 && header.tracks != 1)
        return "format 0 with " + std::to_string(header.tracks) + " tracks";
    if (header.division == 0) return "division 0";
    size_t at = header.chunks;
    for (uint32_t t = 0; t < header.tracks; ++t) {
        midi::SmfChunk chunk;
        // With fewer than four bytes left the comparison would read past the buffer, so it is
        // skipped and the chunk reader reports the problem. The subtraction is unsigned and relies
        // on at staying within size.
        if (size - at >= 4 && std::memcmp(data + at, "MTrk", 4) != 0)
            return "track " + std::to_string(t) + ": missing MTrk at byte " + std::to_string(at);
        if (!midi::read_smf_chunk(data, size, &at, &chunk, &error))
            return "track " + std::to_string(t) + ": " + error;
        if (!check_track(data, chunk, &error)) return "track " + std::to_string(t) + ": " + error;
    }
    if (at != size) return std::to_string(size - at) + " bytes after the last track";
    return "";
}

std::string check_smf_file(const char* path) {
    std::FILE* in = std::fopen(path, "rb");
    if (in == nullptr) return std::string("cannot read ") + path;
    std::vector<uint8_t> bytes;
    uint8_t block[65536];
    for (size_t n; (n = std::fread(block, 1, sizeof block, in)) > 0;)
        bytes.insert(bytes.end(), block, block + n);
    std::fclose(in);
    return check_smf(bytes.data(), bytes.size());
}

}  // namespace fuzz
