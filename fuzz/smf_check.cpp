// A small reader written for checking only: it walks the bytes as a strict reader would
// and stops at the first thing such a reader could not take.
#include "smf_check.h"

#include <cstdio>
#include <vector>

namespace fuzz {

namespace {

// Walks the bytes of a MIDI file once, front to back, and returns the first rule they break as
// text. check_smf_file loads a file into memory and hands it to check_smf, which reads the header
// chunk and then calls check_track for each track. All of them move the one position in a shared
// Reader, so the reads must come in file order. A failed read records its message in the Reader
// and returns false, and that false is passed up until check_smf turns it into the result.
struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    std::string error;

    bool fail(const std::string& what) {
        // Only the first message is kept. The position is where the reader stands now: for a
        // rejected data byte, which has already been read, that is one past it.
        if (error.empty()) error = what + " at byte " + std::to_string(at);
        return false;
    }
    bool byte(uint8_t* value) {
        if (at >= size) return fail("unexpected end");
        *value = data[at++];
        return true;
    }
    bool big_endian(int bytes, uint32_t* value) {
        *value = 0;
        // The most significant byte comes first: 01 E0 gives 1 * 256 + 224 = 480.
        for (int i = 0; i < bytes; ++i) {
            uint8_t b = 0;
            if (!byte(&b)) return false;
            *value = (*value << 8) | b;
        }
        return true;
    }
    bool tag(const char* expected) {
        // Testing the remaining size first keeps the four-character compare inside the data.
        if (size - at < 4 || std::string(reinterpret_cast<const char*>(data + at), 4) != expected)
            return fail(std::string("missing ") + expected);
        at += 4;
        return true;
    }
    // A variable-length quantity: at most max_bytes bytes, the last without the high bit.
    bool quantity(uint32_t* value, int max_bytes = 4) {
        *value = 0;
        // Each byte adds seven bits, high group first: 81 48 gives (1 << 7) | 72 = 200. If
        // max_bytes bytes all have the high bit set, the loop runs out and the quantity is
        // refused.
        for (int i = 0; i < max_bytes; ++i) {
            uint8_t b = 0;
            if (!byte(&b)) return false;
            *value = (*value << 7) | (b & 0x7F);
            if ((b & 0x80) == 0) return true;
        }
        return fail("variable-length quantity longer than " + std::to_string(max_bytes) + " bytes");
    }
};

// Data bytes of a channel event by its status.
int data_bytes(uint8_t status) {
    // The low four bits are the channel and do not affect the length. Program change (C0) and
    // channel pressure (D0) carry one data byte, other channel events two.
    const uint8_t kind = status & 0xF0;
    return kind == 0xC0 || kind == 0xD0 ? 1 : 2;
}

// Returns true only with the position exactly at end, where check_smf expects the next chunk. An
// empty track fails, since it has no End of Track.
bool check_track(Reader& r, size_t end, int delta_bytes) {
    uint8_t running = 0;
    bool ended = false;
    while (r.at < end) {
        if (ended) return r.fail("event after End of Track");
        uint32_t delta = 0;
        // Only delta times use the caller's limit; the lengths of meta and system exclusive events
        // keep the default of four bytes.
        if (!r.quantity(&delta, delta_bytes)) return false;
        uint8_t status = 0;
        if (!r.byte(&status)) return false;
        if (status == 0xFF) {
            uint8_t type = 0;
            uint32_t length = 0;
            if (!r.byte(&type) || !r.quantity(&length)) return false;
            if (length > end - r.at) return r.fail("meta event past the end of its track");
            if (type == 0x2F) {
                if (length != 0) return r.fail("End of Track with data");
                ended = true;
            }
            r.at += length;
            // Meta and system exclusive events cancel running status, so the next channel event
            // must bring its own status byte.
            running = 0;
        } else if (status == 0xF0 || status == 0xF7) {
            uint32_t length = 0;
            if (!r.quantity(&length)) return false;
            if (length > end - r.at) return r.fail("system exclusive past the end of its track");
            r.at += length;
            running = 0;
        } else {
            int count = 0;
            if (status & 0x80) {
                if (status >= 0xF0) return r.fail("system message in a track");
                running = status;
                count = data_bytes(status);
            } else {
                if (running == 0) return r.fail("data byte without running status");
                // After 90 3C 40, an event 3E 40 arrives here with 3E in status; running is 90, so
                // one more byte is read.
                count = data_bytes(running) - 1;  // the status byte was the first data byte
            }
            for (int i = 0; i < count; ++i) {
                uint8_t b = 0;
                if (!r.byte(&b)) return false;
                if (b & 0x80) return r.fail("data byte with the high bit set");
            }
        }
        // Reader::byte stops at the end of the whole file, not of the track, so an event cut short
        // by the chunk length can read on into the next chunk. That is caught here.
        if (r.at > end) return r.fail("event past the end of its track");
    }
    if (!ended) return r.fail("track without End of Track");
    return true;
}

}  // namespace

std::string check_smf(const uint8_t* data, size_t size, int delta_bytes) {
    Reader r{data, size, 0, ""};
    uint32_t header_length, format, tracks, division;
    if (!r.tag("MThd") || !r.big_endian(4, &header_length)) return r.error;
    if (header_length != 6) return "header length " + std::to_string(header_length);
    if (!r.big_endian(2, &format) || !r.big_endian(2, &tracks) || !r.big_endian(2, &division))
        return r.error;
    if (format > 2) return "format " + std::to_string(format);
    if (format == 0 && tracks != 1) return "format 0 with " + std::to_string(tracks) + " tracks";
    if (division == 0) return "division 0";
    for (uint32_t t = 0; t < tracks; ++t) {
        uint32_t length = 0;
        if (!r.tag("MTrk") || !r.big_endian(4, &length)) return r.error;
        // check_track relies on this: its end must lie within the data.
        if (length > size - r.at)
            return "track " + std::to_string(t) + " length " + std::to_string(length) +
                   " past the end of the file";
        if (!check_track(r, r.at + length, delta_bytes))
            return "track " + std::to_string(t) + ": " + r.error;
    }
    if (r.at != size) return std::to_string(size - r.at) + " bytes after the last track";
    return "";
}

std::string check_smf_file(const char* path, int delta_bytes) {
    std::FILE* in = std::fopen(path, "rb");
    if (in == nullptr) return std::string("cannot read ") + path;
    std::vector<uint8_t> bytes;
    uint8_t block[65536];
    for (size_t n; (n = std::fread(block, 1, sizeof block, in)) > 0;)
        bytes.insert(bytes.end(), block, block + n);
    std::fclose(in);
    // An empty file ends up as a missing MThd at byte 0.
    return check_smf(bytes.data(), bytes.size(), delta_bytes);
}

}  // namespace fuzz
