// Reading Standard MIDI Files: the header, the track chunks and the events of a track,
// every read checked against the bytes there are. The file check before playing, the
// summaries of the variations and the fuzz targets' structure check all walk files
// through it; each adds the rules of its own reader on top.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace midi {

constexpr int kMaxQuantityBytes = 4;  // a variable-length quantity's longest form

struct SmfHeader {
    uint32_t length = 0;  // of the header chunk's data (6 in every standard file)
    uint32_t format = 0;
    uint32_t tracks = 0;
    uint32_t division = 0;
    size_t chunks = 0;  // offset of the first chunk after the header
};

// Reads the "MThd" chunk at offset start; false with *reason ("no MThd header",
// "shorter than a MIDI header (5 bytes)").
bool read_smf_header(const uint8_t* data, size_t size, size_t start, SmfHeader* header,
                     std::string* reason);

struct SmfChunk {
    char tag[5] = {};     // "MTrk" and the like
    size_t begin = 0;     // offset of its first data byte
    uint32_t length = 0;  // its data bytes, all inside the file
};

// Reads the chunk header at *at and moves *at past the chunk; false with *reason when
// fewer than 8 bytes remain ("no chunk at byte N") or its length runs past the file's
// end ("chunk at byte N runs past the file's end (L bytes)").
bool read_smf_chunk(const uint8_t* data, size_t size, size_t* at, SmfChunk* chunk,
                    std::string* reason);

// One event of a track: its delta, its status (running status resolved; 0xFF a meta
// event, 0xF0 or 0xF7 a system exclusive message) and its data bytes.
struct SmfEvent {
    size_t offset = 0;  // of the event after its delta, in the file
    uint32_t delta = 0;
    uint8_t status = 0;
    bool running = false;   // the status came from running status
    uint8_t meta_type = 0;  // of a meta event
    size_t data = 0;        // offset of the data (a meta or system exclusive message's
    uint32_t length = 0;    // contents after its length) and their count
};

// Walks the events of one track chunk. Running status follows the channel messages
// only: a meta event or a system exclusive message ends it.
struct SmfTrackReader {
    const uint8_t* bytes;
    size_t at;   // the next event's delta
    size_t end;  // one past the chunk's last byte
    uint8_t running = 0;

    bool done() const { return at >= end; }

    // Reads the next event; false with *reason ("byte 40: number runs past the track's
    // end", "number longer than 4 bytes", "data byte without a status byte", "status
    // byte 0xF4 in a file", "event runs past the track's end").
    bool next(SmfEvent* event, std::string* reason);
};

SmfTrackReader track_reader(const uint8_t* data, const SmfChunk& chunk);

// Data bytes of a channel message by its status.
int channel_data_bytes(uint8_t status);

// A variable-length quantity at *at, before end, of at most kMaxQuantityBytes bytes.
bool read_quantity(const uint8_t* data, size_t* at, size_t end, uint32_t* value,
                   std::string* reason);

}  // namespace midi
