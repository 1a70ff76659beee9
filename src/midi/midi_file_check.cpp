// The file goes through the shared reader; on top of it come the rules of the library's
// player, which walks each track from its first delta to an End of Track and reads
// without looking at the track's end: it reads two bytes after every status byte, the
// first delta of every track, three bytes of every Set Tempo, and uses a program
// change's byte as an index into a table of 128 patches.
#include "midi/midi_file_check.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/safe_file.h"
#include "midi/midi_codes.h"
#include "midi/smf_reader.h"

namespace midi {

namespace {

constexpr size_t kRiffHeaderBytes = 20;  // "RIFF", length, "RMID", "data", length
constexpr uint8_t kEndOfTrack = 0x2F;
constexpr uint8_t kSetTempo = 0x51;
constexpr uint32_t kTempoBytes = 3;

}  // namespace

static std::string in_track(int track, const std::string& reason) {
    return "track " + std::to_string(track) + ", " + reason;
}

static std::string at_event(int track, size_t offset, const char* what) {
    return "track " + std::to_string(track) + ", byte " + std::to_string(offset) + ": " + what;
}

// The events of one track as the player reads them: it stops only at End of Track.
static bool check_events(const uint8_t* data, const SmfChunk& chunk, int track,
                         std::string* reason) {
    if (chunk.length == 0) {
        *reason = "track " + std::to_string(track) + " is empty (no End of Track)";
        return false;
    }
    SmfTrackReader events = track_reader(data, chunk);
    SmfEvent event;
    std::string why;
    while (!events.done()) {
        if (!events.next(&event, &why)) {
            *reason = in_track(track, why);
            return false;
        }
        if (event.status == kMetaEvent) {
            if (event.meta_type == kEndOfTrack) return true;
            if (event.meta_type == kSetTempo && event.length < kTempoBytes) {
                *reason = at_event(track, event.offset, "Set Tempo shorter than 3 bytes");
                return false;
            }
        } else if (event.status < kSystemMessage) {
            for (uint32_t i = 0; i < event.length; ++i)
                if (data[event.data + i] >= 0x80) {
                    *reason = at_event(track, event.offset, "data byte of 0x80 or more");
                    return false;
                }
        }
    }
    *reason = "track " + std::to_string(track) + " has no End of Track";
    return false;
}

int check_midi_bytes(const uint8_t* data, size_t size, std::string* reason) {
    size_t start = 0;
    // A RIFF RMID file wraps a Standard MIDI File, which the player unwraps.
    if (size >= 4 && std::memcmp(data, "RIFF", 4) == 0) {
        if (size < kRiffHeaderBytes || std::memcmp(data + 8, "RMID", 4) != 0 ||
            std::memcmp(data + 12, "data", 4) != 0) {
            *reason = "a RIFF file without RMID data";
            return -1;
        }
        start = kRiffHeaderBytes;
    }
    SmfHeader header;
    if (!read_smf_header(data, size, start, &header, reason)) return -1;
    // The player reads the track chunks right after six header bytes.
    if (header.length != 6) {
        *reason = "header length " + std::to_string(header.length) + ", not 6";
        return -1;
    }
    if (header.format > 1) {
        *reason = "format " + std::to_string(header.format) + " (the player takes formats 0 and 1)";
        return -1;
    }
    if (header.tracks < 1 || header.tracks > static_cast<uint32_t>(kMaxPlayerTracks)) {
        *reason = std::to_string(header.tracks) + " tracks (the player takes 1 to " +
                  std::to_string(kMaxPlayerTracks) + ")";
        return -1;
    }
    if ((header.division & 0x7FFF) == 0) {
        *reason = "division 0";
        return -1;
    }
    size_t at = header.chunks;
    for (uint32_t track = 0; track < header.tracks; ++track) {
        const int number = static_cast<int>(track) + 1;
        const size_t chunk_at = at;
        SmfChunk chunk;
        std::string why;
        const bool read = read_smf_chunk(data, size, &at, &chunk, &why);
        if (size - std::min(chunk_at, size) < 8 || std::memcmp(data + chunk_at, "MTrk", 4) != 0) {
            *reason = "track " + std::to_string(number) + " of " + std::to_string(header.tracks) +
                      " missing (no MTrk at byte " + std::to_string(chunk_at) + ")";
            return -1;
        }
        if (!read) {
            *reason = "track " + std::to_string(number) + " runs past the file's end (" +
                      std::to_string(chunk.length) + " bytes)";
            return -1;
        }
        if (!check_events(data, chunk, number, reason)) return -1;
    }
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
