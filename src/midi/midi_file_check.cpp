// A cursor over the bytes walks the file; every read checks the bytes are there first,
// so the check itself never reads past what the file holds.
#include "midi/midi_file_check.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/safe_file.h"
#include "midi/midi_codes.h"

namespace midi {

namespace {

constexpr size_t kHeaderBytes = 14;      // "MThd", length, format, tracks, division
constexpr size_t kChunkHeaderBytes = 8;  // four letters and a 32-bit length
constexpr size_t kRiffHeaderBytes = 20;  // "RIFF", length, "RMID", "data", length
constexpr int kMaxVariableLengthBytes = 4;
constexpr uint8_t kSysEx = 0xF0;
constexpr uint8_t kSysExContinued = 0xF7;

// read_variable_length and skip both keep at no greater than end, so end - at cannot wrap below
// zero.
struct Cursor {
    const uint8_t* data;
    size_t at;   // offset in the file
    size_t end;  // offset one past the last byte this cursor may read
};

}  // namespace

// The caller must have checked that count bytes are there, at most 4 for a 32-bit result. Bytes
// shift in from the left: 01 E0 gives 1 * 256 + 224 = 480.
static uint32_t big_endian(const uint8_t* bytes, int count) {
    uint32_t value = 0;
    for (int i = 0; i < count; ++i) value = value << 8 | bytes[i];
    return value;
}

static std::string where(int track, size_t offset) {
    return "track " + std::to_string(track) + ", byte " + std::to_string(offset) + ": ";
}

// A variable-length quantity of at most four bytes; false at a longer one or the end.
static bool read_variable_length(Cursor& c, uint32_t* value, int track, std::string* reason) {
    const size_t start = c.at;
    *value = 0;
    for (int i = 0; i < kMaxVariableLengthBytes; ++i) {
        if (c.at >= c.end) {
            *reason = where(track, start) + "number runs past the track's end";
            return false;
        }
        const uint8_t byte = c.data[c.at++];
        *value = *value << 7 | (byte & 0x7F);
        // A clear top bit marks the last byte. 81 48 reads as 1, then 1 * 128 + 72 = 200; four
        // bytes give at most 28 bits, so value cannot overflow.
        if ((byte & 0x80) == 0) return true;
    }
    *reason = where(track, start) + "number longer than 4 bytes";
    return false;
}

static bool skip(Cursor& c, uint32_t count, int track, size_t event, std::string* reason) {
    // Compares with the bytes left instead of adding count to at, since that sum could wrap where
    // size_t has 32 bits. On failure the cursor stays put.
    if (count > c.end - c.at) {
        *reason = where(track, event) + "event runs past the track's end";
        return false;
    }
    c.at += count;
    return true;
}

// The events of one track chunk: delta, then a channel message (running status
// allowed), a system exclusive message or a meta event, each inside the chunk.
static bool check_events(Cursor c, int track, std::string* reason) {
    uint8_t running = 0;
    // Each pass uses up at least the delta's first byte, so the loop ends. An empty chunk passes.
    while (c.at < c.end) {
        uint32_t delta;
        if (!read_variable_length(c, &delta, track, reason)) return false;
        const size_t event = c.at;
        if (c.at >= c.end) {
            *reason = where(track, event) + "time step without an event";
            return false;
        }
        uint8_t status = c.data[c.at];
        if (status < 0x80) {
            // 0 can stand for "no running status" because a real status byte is 0x80 or more.
            if (running == 0) {
                *reason = where(track, event) + "data byte without a status byte";
                return false;
            }
            // The byte just looked at is data, so at stays on it and the skip at the loop's end
            // counts it: after 90 3C 40, the bytes 00 3E 40 are a delta and a second two-byte
            // note-on.
            status = running;
        } else {
            ++c.at;
        }
        uint32_t length = 0;
        if (status == kMetaEvent) {
            if (!skip(c, 1, track, event, reason)) return false;
            if (!read_variable_length(c, &length, track, reason)) return false;
            // A meta event ends running status, so a data byte in the place of the next status is
            // refused.
            running = 0;
        } else if (status == kSysEx || status == kSysExContinued) {
            if (!read_variable_length(c, &length, track, reason)) return false;
            running = 0;
        } else if (status >= kSystemMessage) {
            char text[64];
            std::snprintf(text, sizeof text, "status byte 0x%02X in a file", status);
            *reason = where(track, event) + text;
            return false;
        } else {
            const uint8_t type = status & kTypeMask;
            length = type == kProgramChange || type == kChannelPressure ? 1 : 2;
            running = status;
        }
        if (!skip(c, length, track, event, reason)) return false;
    }
    return true;
}

int check_midi_bytes(const uint8_t* data, size_t size, std::string* reason) {
    size_t start = 0;
    // A RIFF RMID file wraps a Standard MIDI File, which the player unwraps.
    if (size >= 4 && std::memcmp(data, "RIFF", 4) == 0) {
        // The size test comes first so that the comparisons at bytes 8 and 12 stay inside data.
        if (size < kRiffHeaderBytes || std::memcmp(data + 8, "RMID", 4) != 0 ||
            std::memcmp(data + 12, "data", 4) != 0) {
            *reason = "a RIFF file without RMID data";
            return -1;
        }
        start = kRiffHeaderBytes;
    }
    // start is 20 only when size is at least 20, so the subtraction cannot wrap. Empty input ends
    // here, before any header byte is read.
    if (size - start < kHeaderBytes) {
        *reason = "shorter than a MIDI header (" + std::to_string(size) + " bytes)";
        return -1;
    }
    const uint8_t* header = data + start;
    if (std::memcmp(header, "MThd", 4) != 0) {
        *reason = "no MThd header";
        return -1;
    }
    const uint32_t header_length = big_endian(header + 4, 4);
    const uint32_t format = big_endian(header + 8, 2);
    const uint32_t tracks = big_endian(header + 10, 2);
    const uint32_t division = big_endian(header + 12, 2);
    // The player reads the track chunks right after six header bytes.
    if (header_length != 6) {
        *reason = "header length " + std::to_string(header_length) + ", not 6";
        return -1;
    }
    if (format > 1) {
        *reason = "format " + std::to_string(format) + " (the player takes formats 0 and 1)";
        return -1;
    }
    if (tracks < 1 || tracks > static_cast<uint32_t>(kMaxPlayerTracks)) {
        *reason = std::to_string(tracks) + " tracks (the player takes 1 to " +
                  std::to_string(kMaxPlayerTracks) + ")";
        return -1;
    }
    // Leaves out the top bit, so 0x8000 is refused like 0, while 0xE728 passes.
    if ((division & 0x7FFF) == 0) {
        *reason = "division 0";
        return -1;
    }
    size_t at = start + kHeaderBytes;
    for (uint32_t track = 0; track < tracks; ++track) {
        const int number = static_cast<int>(track) + 1;
        // at never exceeds size, so size - at is the number of bytes left; testing it first keeps
        // the MTrk comparison and the length field in bounds.
        if (size - at < kChunkHeaderBytes || std::memcmp(data + at, "MTrk", 4) != 0) {
            *reason = "track " + std::to_string(number) + " of " + std::to_string(tracks) +
                      " missing (no MTrk at byte " + std::to_string(at) + ")";
            return -1;
        }
        const uint32_t length = big_endian(data + at + 4, 4);
        at += kChunkHeaderBytes;
        // In a 73-byte file with its first track at byte 14, 73 - 22 = 51 bytes are left, so a
        // length of 4294967295 is refused without at + length being worked out.
        if (length > size - at) {
            *reason = "track " + std::to_string(number) + " runs past the file's end (" +
                      std::to_string(length) + " bytes)";
            return -1;
        }
        if (!check_events(Cursor{data, at, at + length}, number, reason)) return -1;
        at += length;
    }
    // Bytes after the last counted track are not looked at.
    return 0;
}

int check_midi_file(const char* path, std::string* reason) {
    int error = 0;
    std::FILE* in = base::open_for_reading(path, "rb", &error);
    if (in == nullptr) {
        *reason = base::read_error_text(path, error);
        return -1;
    }
    std::vector<uint8_t> bytes;
    uint8_t block[4096];
    size_t count;
    // Going on while the size equals the limit lets one more block in, which tells a file of just
    // that size from a larger one.
    while ((count = std::fread(block, 1, sizeof block, in)) > 0 &&
           bytes.size() <= kMaxPlayerFileBytes)
        bytes.insert(bytes.end(), block, block + count);
    error = base::read_error(in);
    std::fclose(in);
    // Comes before the content check so that a half-read file is not reported as an invalid one.
    if (error != 0) {
        *reason = base::read_error_text(path, error);
        return -1;
    }
    if (bytes.size() > kMaxPlayerFileBytes) {
        *reason = base::read_error_text(path, EFBIG);
        return -1;
    }
    // Bad content becomes 1 because -1 here means that the file could not be read.
    return check_midi_bytes(bytes.data(), bytes.size(), reason) == 0 ? 0 : 1;
}

}  // namespace midi
