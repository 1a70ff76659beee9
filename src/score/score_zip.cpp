// A stored ZIP archive is three parts: each member as a local header and its bytes, a
// central directory with a header per member, and the end record that finds it.
#include "score/score_zip.h"

#include <cstdint>
#include <vector>

namespace score {

namespace {

struct Member {
    std::string name;
    const std::string* bytes;
    uint32_t crc;
    uint32_t offset;  // of its local header, from the start of the archive
};

constexpr uint16_t kDosDate = (0 << 9) | (1 << 5) | 1;  // 1980-01-01, the format's first day

}  // namespace

unsigned long crc32_of(const std::string& bytes) {
    static uint32_t table[256];
    static bool made = false;
    if (!made) {
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[n] = c;
        }
        made = true;
    }
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char b : bytes) crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

static void put16(std::string& out, uint32_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

static void put32(std::string& out, uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// The fields a local header and a central header share, from "version needed" on.
static void put_common(std::string& out, const Member& m) {
    put16(out, 10);  // version needed: 1.0, stored members
    put16(out, 0);   // flags
    put16(out, 0);   // method: stored
    put16(out, 0);   // time
    put16(out, kDosDate);
    put32(out, m.crc);
    put32(out, static_cast<uint32_t>(m.bytes->size()));  // compressed size
    put32(out, static_cast<uint32_t>(m.bytes->size()));  // size
    put16(out, static_cast<uint32_t>(m.name.size()));
    put16(out, 0);  // extra field length
}

std::string mxl_container(const std::string& musicxml, const char* name) {
    const std::string mimetype = "application/vnd.recordare.musicxml";
    const std::string container = std::string(
                                      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                      "<container>\n  <rootfiles>\n    <rootfile full-path=\"") +
                                  name +
                                  "\" media-type=\"application/vnd.recordare.musicxml+xml\"/>\n"
                                  "  </rootfiles>\n</container>\n";
    std::vector<Member> members = {{"mimetype", &mimetype, 0, 0},
                                   {"META-INF/container.xml", &container, 0, 0},
                                   {name, &musicxml, 0, 0}};
    std::string out;
    for (Member& m : members) {
        m.crc = static_cast<uint32_t>(crc32_of(*m.bytes));
        m.offset = static_cast<uint32_t>(out.size());
        put32(out, 0x04034B50);
        put_common(out, m);
        out += m.name;
        out += *m.bytes;
    }
    const uint32_t directory = static_cast<uint32_t>(out.size());
    for (const Member& m : members) {
        put32(out, 0x02014B50);
        put16(out, 10);  // made by: version 1.0, MS-DOS attributes
        put_common(out, m);
        put16(out, 0);  // comment length
        put16(out, 0);  // disk number
        put16(out, 0);  // internal attributes
        put32(out, 0);  // external attributes
        put32(out, m.offset);
        out += m.name;
    }
    const uint32_t directory_size = static_cast<uint32_t>(out.size()) - directory;
    put32(out, 0x06054B50);
    put16(out, 0);
    put16(out, 0);
    put16(out, static_cast<uint32_t>(members.size()));
    put16(out, static_cast<uint32_t>(members.size()));
    put32(out, directory_size);
    put32(out, directory);
    put16(out, 0);  // comment length
    return out;
}

}  // namespace score
