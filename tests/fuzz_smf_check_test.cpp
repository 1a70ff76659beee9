// The fuzz targets' Standard MIDI File check: a target is only as strict as this check,
// so each fault it must catch is shown on a small file.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "smf_check.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Writes the 14-byte header chunk. The track count is taken on trust, so a test can announce
// tracks that do not follow. Just the low byte of each number is stored, which limits both to 255.
Bytes header(uint16_t format, uint16_t tracks) {
    return {'M', 'T',
            'h', 'd',
            0,   0,
            0,   6,
            0,   static_cast<uint8_t>(format),
            0,   static_cast<uint8_t>(tracks),
            0,   96};
}

// The length goes out high byte first, as MIDI files store it: 300 (0x012C) becomes 0, 0, 1, 0x2C.
// No End of Track is added, so a case can leave it out.
Bytes track(const Bytes& events) {
    Bytes chunk = {'M', 'T', 'r', 'k'};
    const uint32_t length = static_cast<uint32_t>(events.size());
    for (int shift = 24; shift >= 0; shift -= 8) chunk.push_back((length >> shift) & 0xFF);
    chunk.insert(chunk.end(), events.begin(), events.end());
    return chunk;
}

// Count and lengths are derived from the data and so agree with it; a test that wants a wrong one
// patches the finished bytes.
Bytes file(uint16_t format, const std::vector<Bytes>& tracks) {
    Bytes bytes = header(format, static_cast<uint16_t>(tracks.size()));
    for (const Bytes& t : tracks) {
        const Bytes chunk = track(t);
        bytes.insert(bytes.end(), chunk.begin(), chunk.end());
    }
    return bytes;
}

std::string check(const Bytes& bytes) {
    return fuzz::check_smf(bytes.data(), bytes.size());
}

// Delta 0, then the meta event 0x2F with length 0.
const Bytes kEnd = {0x00, 0xFF, 0x2F, 0x00};

// Takes its argument by value, so the caller's bytes stay as they were.
Bytes with_end(Bytes events) {
    events.insert(events.end(), kEnd.begin(), kEnd.end());
    return events;
}

// The same notes serve as second track of a format 1 file and as sole track of a format 0 file; a
// track holding nothing but End of Track is valid too.
TEST(FuzzSmfCheck, TakesValidFiles) {
    const Bytes tempo = with_end({0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20});
    // Note on, running status, a 4-byte delta (the largest), program change, note off.
    const Bytes notes = with_end(
        {0x00, 0x90, 60, 100, 0x60, 62, 100, 0xFF, 0xFF, 0xFF, 0x7F, 0xC0, 5, 0x10, 0x80, 60, 0});
    EXPECT_EQ(check(file(1, {tempo, notes})), "");
    EXPECT_EQ(check(file(0, {notes})), "");
    EXPECT_EQ(check(file(1, {kEnd})), "");
}

TEST(FuzzSmfCheck, FindsEachFault) {
    Bytes trailing = file(1, {kEnd});
    trailing.push_back(0);
    Bytes long_chunk = file(1, {kEnd});
    // The header takes 14 bytes and "MTrk" four more, so the length fills bytes 18 to 21, and 21
    // is its low byte, 4 before this line.
    long_chunk[21] = 5;  // the track claims one byte more than the file has
    Bytes long_header = file(1, {kEnd});
    // Byte 7 is the low byte of the header length, which must be 6.
    long_header[7] = 7;
    // Cases whose fault lies elsewhere go through with_end, so a missing End of Track cannot be
    // what the check reports. The header announcing two tracks has nothing after it, hence the
    // complaint at byte 14.
    struct Case {
        const char* name;
        Bytes bytes;
        const char* error_part;
    } cases[] = {
        {"five-byte delta", file(1, {with_end({0x81, 0x80, 0x80, 0x80, 0x00, 0x90, 60, 100})}),
         "longer than 4 bytes"},
        {"no End of Track", file(1, {{0x00, 0x90, 60, 100}}), "without End of Track"},
        {"event after End of Track", file(1, {{0x00, 0xFF, 0x2F, 0x00, 0x00, 0x90, 60, 100}}),
         "after End of Track"},
        {"End of Track with data", file(1, {{0x00, 0xFF, 0x2F, 0x01, 0x00}}), "with data"},
        {"data byte without status", file(1, {with_end({0x00, 60, 100})}), "without a status byte"},
        {"data byte with high bit", file(1, {with_end({0x00, 0x90, 0x80, 100})}), "high bit"},
        {"meta past its track", file(1, {{0x00, 0xFF, 0x01, 0x10, 'a'}}), "past the track's end"},
        {"five-byte meta length",
         file(1, {with_end({0x00, 0xFF, 0x01, 0x81, 0x80, 0x80, 0x80, 0x00})}),
         "longer than 4 bytes"},
        {"event cut by the chunk", file(1, {{0x00, 0x90, 60}}), "event runs past the track's end"},
        {"track count beyond the chunks", header(1, 2), "no chunk at byte 14"},
        {"another chunk in place of a track",
         [] {
             // A complete chunk head with length 0, so its name is the one thing wrong with it.
             Bytes b = header(1, 1);
             b.insert(b.end(), {'X', 'Y', 'Z', 'W', 0, 0, 0, 0});
             return b;
         }(),
         "missing MTrk"},
        {"format 0 with two tracks", file(0, {kEnd, kEnd}), "format 0 with 2 tracks"},
        {"bytes after the last track", trailing, "1 bytes after the last track"},
        {"chunk longer than the file", long_chunk, "runs past the file's end"},
        {"header length", long_header, "header length 7"},
        {"no header", Bytes{'M', 'T', 'r', 'k'}, "shorter than a MIDI header"},
    };
    for (const Case& c : cases) {
        const std::string error = check(c.bytes);
        // A fault that goes unnoticed gives an empty text, which contains none of the expected
        // parts and so fails here as well.
        EXPECT_NE(error.find(c.error_part), std::string::npos) << c.name << ": '" << error << "'";
    }
}

}  // namespace
