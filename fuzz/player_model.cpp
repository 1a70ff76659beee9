// Every read the library makes goes through Block::at with the same offsets, on a copy
// of the track in a block of exactly its length: under AddressSanitizer a read the model
// misjudged shows as a heap overflow, and without it the model stops at the first read
// past the block and says so.
#include "player_model.h"

#include <cstring>
#include <memory>

namespace fuzz {

namespace {

constexpr int kLibraryTracks = 32;
constexpr int kPatches = 128;
constexpr int kNotes = 128;
constexpr long kStepsPerTrack = 1 << 22;  // a guard: the walk of a valid file ends sooner

struct Block {
    std::unique_ptr<uint8_t[]> bytes;
    size_t length;
    std::string fault;

    bool at(size_t i, uint8_t* value) {
        if (i >= length) {
            if (fault.empty())
                fault = "reads byte " + std::to_string(i) + " of " + std::to_string(length);
            return false;
        }
        *value = bytes[i];
        return true;
    }
    // parse_var_len: as many bytes as have the high bit set, and one more.
    bool quantity(size_t* pos, long* value) {
        *value = 0;
        uint8_t c = 0;
        do {
            if (!at((*pos)++, &c)) return false;
            *value = (*value << 7) + (c & 0x7F);
        } while (c & 0x80);
        return true;
    }
};

uint32_t big_endian(const uint8_t* b, int count) {
    uint32_t value = 0;
    for (int i = 0; i < count; ++i) value = value << 8 | b[i];
    return value;
}

// process_midi_event and process_meta_event; false at the end of the track or a fault.
bool play_event(Block& t, size_t* pos, uint8_t* running, bool* ended) {
    uint8_t event = 0, byte1 = 0, byte2 = 0;
    if (!t.at((*pos)++, &event)) return false;
    if (event & 0x80) {
        if (event != 0xF0 && event != 0xF7 && event != 0xFF) *running = event;
        if (!t.at(*pos, &byte1) || !t.at(*pos + 1, &byte2)) return false;
    } else {
        byte1 = event;
        if (!t.at(*pos, &byte2)) return false;
        event = *running;
        --*pos;
    }
    switch (event >> 4) {
        case 0x8:
        case 0x9:
            if (byte1 >= kNotes)
                t.fault = "note " + std::to_string(byte1) + " of " + std::to_string(kNotes);
            *pos += 2;
            break;
        case 0xA:
        case 0xB:
        case 0xE:
            *pos += 2;
            break;
        case 0xC:
            if (byte1 >= kPatches)
                t.fault = "patch " + std::to_string(byte1) + " of " + std::to_string(kPatches);
            *pos += 1;
            break;
        case 0xD:
            *pos += 1;
            break;
        case 0xF:
            if (event == 0xF0 || event == 0xF7) {
                long length = 0;
                if (!t.quantity(pos, &length)) return false;
                *pos += static_cast<size_t>(length);
            } else if (event == 0xF2) {
                *pos += 2;
            } else if (event == 0xF3) {
                *pos += 1;
            } else if (event == 0xFF) {
                uint8_t type = 0, tempo = 0;
                long length = 0;
                if (!t.at((*pos)++, &type) || !t.quantity(pos, &length)) return false;
                if (type == 0x2F) {
                    *ended = true;
                    return false;
                }
                if (type == 0x51)
                    for (int i = 0; i < 3; ++i)
                        if (!t.at(*pos + i, &tempo)) return false;
                *pos += static_cast<size_t>(length);
            }
            break;
        default:
            break;
    }
    return t.fault.empty();
}

}  // namespace

std::string model_player_reads(const uint8_t* data, size_t size) {
    size_t at = 0;
    if (size >= 20 && std::memcmp(data, "RIFF", 4) == 0) at = 20;
    if (size < at + 14 || std::memcmp(data + at, "MThd", 4) != 0) return "not loaded";
    const uint32_t tracks = big_endian(data + at + 10, 2);
    if (tracks < 1 || tracks > kLibraryTracks) return "not loaded";
    at += 14;
    for (uint32_t track = 0; track < tracks; ++track) {
        if (size - at < 8 || std::memcmp(data + at, "MTrk", 4) != 0) return "not loaded";
        const uint32_t length = big_endian(data + at + 4, 4);
        at += 8;
        if (length > size - at) return "not loaded";
        Block t{std::unique_ptr<uint8_t[]>(new uint8_t[length]), length, ""};
        if (length > 0) std::memcpy(t.bytes.get(), data + at, length);
        at += length;
        size_t pos = 0;
        uint8_t running = 0;
        bool ended = false;
        long delta = 0;
        if (!t.quantity(&pos, &delta))
            return "track " + std::to_string(track + 1) + ": the first delta " + t.fault;
        for (long step = 0; step < kStepsPerTrack; ++step) {
            if (!play_event(t, &pos, &running, &ended)) break;
            if (!t.quantity(&pos, &delta)) break;
        }
        if (!t.fault.empty()) return "track " + std::to_string(track + 1) + ": " + t.fault;
        if (!ended) return "track " + std::to_string(track + 1) + ": no End of Track reached";
    }
    return "";
}

}  // namespace fuzz
