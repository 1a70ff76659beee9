// Composes the title line a MIDI file's tempo track carries.
#include "midi/midi_title.h"

#include <cstdio>
#include <cstring>

#include "base/version.h"

namespace midi {

// A path without a slash is returned whole, and one that ends in a slash gives an empty name.
static const char* name_part(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash != nullptr ? slash + 1 : path;
}

// Names have no length limit here, so the text is measured before it is formatted.
template <typename... Args>
static void append_format(std::string& out, const char* format, Args... args) {
    int length = std::snprintf(nullptr, 0, format, args...);
    if (length <= 0) return;
    size_t at = out.size();
    // snprintf also writes a terminating zero, so the string is one byte longer until the resize
    // below drops it.
    out.resize(at + static_cast<size_t>(length) + 1);
    std::snprintf(&out[at], static_cast<size_t>(length) + 1, format, args...);
    out.resize(at + static_cast<size_t>(length));
}

std::string midi_title_line(const MidiTitleInfo& info) {
    std::string line;
    append_format(line, "Quarv v%s: %s %s: ", base::kVersion, name_part(info.rule_file),
                  info.mutated ? "(mutated)" : "");
    append_format(line, "recursions=%s, angle=%3.2f, Map file: %s ", info.depth_text,
                  static_cast<double>(info.angle),
                  info.map_file != nullptr ? name_part(info.map_file) : "default");
    return line;
}

}  // namespace midi
