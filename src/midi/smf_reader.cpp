// Every read looks at the bytes left first, so no file makes the reader go past them;
// the reasons name the byte where the walk stopped, in the file's own offsets.
#include "midi/smf_reader.h"

#include <cstdio>
#include <cstring>

#include "midi/midi_codes.h"

namespace midi {

// Walks a MIDI file held in memory by offsets, turning its big-endian and variable-length numbers
// into headers, chunks and events. The header read gives the offset of the first chunk, each chunk
// read moves that offset to the next one, and track_reader turns a chunk into a reader whose next
// is called until done. The reader keeps the position and the running status between calls, so
// events must be read in order. A failed read returns false with a reason and may leave the
// position partway through an event.
static uint32_t big_endian(const uint8_t* bytes, int count) {
    uint32_t value = 0;
    for (int i = 0; i < count; ++i) value = value << 8 | bytes[i];
    return value;
}

static std::string at_byte(size_t offset) {
    return "byte " + std::to_string(offset) + ": ";
}

bool read_smf_header(const uint8_t* data, size_t size, size_t start, SmfHeader* header,
                     std::string* reason) {
    constexpr size_t kHeaderBytes = 14;  // "MThd", length, format, tracks, division
    // Testing start first keeps the unsigned size - start from wrapping round to a huge number.
    if (start > size || size - start < kHeaderBytes) {
        *reason = "shorter than a MIDI header (" + std::to_string(size) + " bytes)";
        return false;
    }
    const uint8_t* h = data + start;
    if (std::memcmp(h, "MThd", 4) != 0) {
        *reason = "no MThd header";
        return false;
    }
    header->length = big_endian(h + 4, 4);
    header->format = big_endian(h + 8, 2);
    header->tracks = big_endian(h + 10, 2);
    header->division = big_endian(h + 12, 2);
    // At least 14 bytes are known to remain, so the subtraction of 8 cannot wrap. A length above 6
    // is accepted, and the extra bytes are skipped through header->chunks.
    if (header->length < 6 || header->length > size - start - 8) {
        *reason = "header length " + std::to_string(header->length) + ", not 6";
        return false;
    }
    header->chunks = start + 8 + header->length;
    return true;
}

bool read_smf_chunk(const uint8_t* data, size_t size, size_t* at, SmfChunk* chunk,
                    std::string* reason) {
    constexpr size_t kChunkHeaderBytes = 8;  // four letters and a 32-bit length
    if (*at > size || size - *at < kChunkHeaderBytes) {
        *reason = "no chunk at byte " + std::to_string(*at);
        return false;
    }
    std::memcpy(chunk->tag, data + *at, 4);
    chunk->tag[4] = '\0';
    chunk->length = big_endian(data + *at + 4, 4);
    chunk->begin = *at + kChunkHeaderBytes;
    // The length is compared with the bytes left rather than added to begin, so a huge length
    // cannot overflow the sum. On failure *at still points at the chunk's header.
    if (chunk->length > size - chunk->begin) {
        *reason = "chunk at byte " + std::to_string(*at) + " runs past the file's end (" +
                  std::to_string(chunk->length) + " bytes)";
        return false;
    }
    *at = chunk->begin + chunk->length;
    return true;
}

// Each byte gives seven bits, high part first, and a clear top bit ends the number: 0x81 0x48 is 1
// * 128 + 72 = 200. Four bytes make 28 bits, which fit the 32-bit value.
bool read_quantity(const uint8_t* data, size_t* at, size_t end, uint32_t* value,
                   std::string* reason) {
    const size_t start = *at;
    *value = 0;
    for (int i = 0; i < kMaxQuantityBytes; ++i) {
        if (*at >= end) {
            *reason = at_byte(start) + "number runs past the track's end";
            return false;
        }
        const uint8_t byte = data[(*at)++];
        *value = *value << 7 | (byte & 0x7F);
        if ((byte & 0x80) == 0) return true;
    }
    *reason = at_byte(start) + "number longer than " + std::to_string(kMaxQuantityBytes) + " bytes";
    return false;
}

int channel_data_bytes(uint8_t status) {
    const uint8_t type = status & kTypeMask;
    return type == kProgramChange || type == kChannelPressure ? 1 : 2;
}

SmfTrackReader track_reader(const uint8_t* data, const SmfChunk& chunk) {
    return SmfTrackReader{data, chunk.begin, chunk.begin + chunk.length};
}

bool SmfTrackReader::next(SmfEvent* event, std::string* reason) {
    constexpr uint8_t kSysEx = 0xF0, kSysExContinued = 0xF7;
    *event = SmfEvent();
    if (!read_quantity(bytes, &at, end, &event->delta, reason)) return false;
    event->offset = at;
    if (at >= end) {
        *reason = at_byte(at) + "time step without an event";
        return false;
    }
    uint8_t status = bytes[at];
    // A byte below 0x80 is already the first data byte, so at stays on it and the last channel
    // status is used again. A running value of 0 means there is none to repeat.
    if (status < 0x80) {
        if (running == 0) {
            *reason = at_byte(at) + "data byte without a status byte";
            return false;
        }
        status = running;
        event->running = true;
    } else {
        ++at;
    }
    event->status = status;
    // Meta and system exclusive statuses are picked out before the range test, which would
    // otherwise refuse them as system messages.
    if (status == kMetaEvent) {
        if (at >= end) {
            *reason = at_byte(event->offset) + "event runs past the track's end";
            return false;
        }
        event->meta_type = bytes[at++];
        if (!read_quantity(bytes, &at, end, &event->length, reason)) return false;
        running = 0;
    } else if (status == kSysEx || status == kSysExContinued) {
        if (!read_quantity(bytes, &at, end, &event->length, reason)) return false;
        running = 0;
    } else if (status >= kSystemMessage) {
        char text[64];
        std::snprintf(text, sizeof text, "status byte 0x%02X in a file", status);
        *reason = at_byte(event->offset) + text;
        return false;
    } else {
        event->length = static_cast<uint32_t>(channel_data_bytes(status));
        running = status;
    }
    event->data = at;
    // The position never passes end, so the subtraction cannot wrap. This one test covers the data
    // of channel, meta and system exclusive events alike.
    if (event->length > end - at) {
        *reason = at_byte(event->offset) + "event runs past the track's end";
        return false;
    }
    at += event->length;
    return true;
}

}  // namespace midi
