// Composes the System Information text from what the library and /proc report.
#include "help/system_info.h"

#include <cstdarg>
#include <cstdio>

namespace help {

// The library's ids are four letters packed into an int, first letter highest.
static constexpr int four_letters(char a, char b, char c, char d) {
    // Shifts make the value independent of byte order: 'W', 'I', 'N', '7' gives 0x57494E37.
    // Shorter ids are filled up with a blank, which counts in the comparison.
    return (a << 24) | (b << 16) | (c << 8) | d;
}

struct Platform {
    int os_type;
    const char* name;
};

// Searched from the top by exact id, so the order of rows matters only if two share an id.
static const Platform platforms[] = {
    {0, "DOS"},
    {four_letters('W', 'I', 'N', '3'), "Windows 3.1 or earlier"},
    {four_letters('W', '9', '5', ' '), "Windows 95"},
    {four_letters('W', 'N', 'T', ' '), "Windows NT"},
    {four_letters('O', 'S', '2', ' '), "OS/2"},
    {four_letters('W', 'A', 'R', 'P'), "OS/2 Warp 3)"},
    {four_letters('D', 'E', 'M', 'U'), "Linux DOSEMU"},
    {four_letters('O', 'D', 'O', 'S'), "Caldera OpenDOS"},
    // The hosts the library knows beyond DOS: this program runs on them, and "Unknown"
    // would say less than the library found out.
    {four_letters('W', '9', '8', ' '), "Windows 98"},
    {four_letters('W', 'M', 'E', ' '), "Windows ME"},
    {four_letters('W', '2', 'K', ' '), "Windows 2000"},
    {four_letters('W', 'X', 'P', ' '), "Windows XP"},
    {four_letters('W', '2', 'K', '3'), "Windows 2003"},
    {four_letters('W', 'V', 'S', 'T'), "Windows Vista"},
    {four_letters('W', 'I', 'N', '7'), "Windows 7"},
    {four_letters('T', 'U', 'X', ' '), "Linux"},
    {four_letters('S', 'U', 'N', ' '), "SunOS"},
    {four_letters('F', 'B', 'S', 'D'), "FreeBSD"},
    {four_letters('N', 'B', 'S', 'D'), "NetBSD"},
    {four_letters('O', 'B', 'S', 'D'), "OpenBSD"},
    {four_letters('I', 'R', 'I', 'X'), "IRIX"},
    {four_letters('D', 'A', 'R', 'W'), "Darwin"},
    {four_letters('Q', 'N', 'X', ' '), "QNX"},
    {four_letters('U', 'N', 'I', 'X'), "Unix"},
    {four_letters('B', 'E', 'O', 'S'), "BeOS"},
    {four_letters('H', 'A', 'I', 'K'), "Haiku"},
    {four_letters('M', 'A', 'C', ' '), "Mac OS"},
    {four_letters('M', 'A', 'C', 'X'), "Mac OS X"},
};

// The result is a string literal, so the caller neither frees it nor has to copy it.
const char* platform_name(int os_type) {
    for (const Platform& platform : platforms)
        if (platform.os_type == os_type) return platform.name;
    return "Unknown";
}

namespace {

// Appends printf-style text to a fixed buffer and remembers whether any was cut.
struct Writer {
    char* buffer;
    size_t size;
    // Characters written so far, without the terminating null; the next text starts on that null.
    size_t used = 0;
    // Once set it stays set, so one look at the end covers all the calls.
    bool cut = false;

    // The format string is argument 2 for the attribute because the hidden this pointer is
    // argument 1.
    void add(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        // Room for one character and the null is needed. Written as a sum, since size - 1 would
        // wrap around for a size of 0.
        if (used + 1 >= size) {
            cut = true;
            return;
        }
        va_list args;
        va_start(args, format);
        int n = std::vsnprintf(buffer + used, size - used, format, args);
        va_end(args);
        // vsnprintf returns the length the whole text needs, null excluded: with 10 bytes left, a
        // text of 10 characters returns 10 but only 9 of them fit.
        if (n < 0 || static_cast<size_t>(n) >= size - used) {
            cut = true;
            // Marks the buffer as full, so later calls return at once and no shorter piece lands
            // after the cut.
            used = size - 1;
        } else {
            used += static_cast<size_t>(n);
        }
    }
};

}  // namespace

static std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r");
    // Blank text has no last character to keep either, and npos must not reach substr.
    if (first == std::string::npos) return "";
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

std::string cpu_model_from_cpuinfo(const std::string& cpuinfo) {
    // The whole text is searched for one key before the next is tried, so a "model name" line wins
    // even when a "Processor" line comes earlier.
    for (const char* key : {"model name", "cpu model", "Processor"}) {
        size_t start = 0;
        while (start < cpuinfo.size()) {
            size_t end = cpuinfo.find('\n', start);
            // The last line may lack its newline; start then passes the end and the loop stops.
            if (end == std::string::npos) end = cpuinfo.size();
            const std::string line = cpuinfo.substr(start, end - start);
            start = end + 1;
            const size_t colon = line.find(':');
            // The key must match whole, so a line "model : 6" is not taken for "model name". Only
            // the first colon divides the line; the value may hold others.
            if (colon == std::string::npos || trimmed(line.substr(0, colon)) != key) continue;
            const std::string value = trimmed(line.substr(colon + 1));
            // A key with an empty value does not end the search.
            if (!value.empty()) return value;
        }
    }
    return "";
}

std::string read_cpu_model(const char* path) {
    std::FILE* file = std::fopen(path, "r");
    if (file == nullptr) return "";
    std::string text;
    char block[4096];
    // Files under /proc report a size of 0, so the text is read in blocks until nothing more
    // comes.
    size_t got;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0) text.append(block, got);
    std::fclose(file);
    return cpu_model_from_cpuinfo(text);
}

int compose_system_info(const SystemFacts& facts, char* buffer, size_t size) {
    if (size == 0) return -1;
    // With a size of 1 the first add returns without writing, and this null alone ends the text.
    buffer[0] = '\0';
    Writer out{buffer, size};
    out.add("System Information\n==================\n");
    out.add("Platform: %s\n", platform_name(facts.os_type));
    // The library knows the vendors of old processors only; the system names current ones.
    const std::string& cpu = facts.cpu_vendor.empty() ? facts.cpu_model : facts.cpu_vendor;
    // The CPU line is built in pieces up to the lone newline below: family 6 with FPU and MMX adds
    // " 686, FPU, MMX" after the name.
    out.add("CPU: %s", cpu.empty() ? "NoVendorName" : cpu.c_str());
    // Where the library could not tell the family (it leaves 0), "086" would name no
    // processor at all.
    if (facts.cpu_family > 0) out.add(" %d86", facts.cpu_family);
    if (facts.fpu) out.add(", FPU");
    if (facts.mmx) out.add(", MMX");
    if (facts.amd3dnow) out.add(", 3DNow!");
    out.add("\n");
    out.add("\nVideo: %s, %dx%d, %d bpp\n%s\n", facts.video_name.c_str(), facts.screen_width,
            facts.screen_height, facts.colour_depth, facts.video_description.c_str());
    out.add("\nAudio: %s\n%s\n", facts.audio_name.c_str(), facts.audio_description.c_str());
    out.add("\nMIDI: %s\n%s\n", facts.midi_name.c_str(), facts.midi_description.c_str());
    // An empty list drops the heading too. The list brings its own line ends, so none is added
    // here.
    if (!facts.midi_driver_list.empty())
        out.add("\nMIDI drivers (option M takes the id or the number):\n%s",
                facts.midi_driver_list.c_str());
    return out.cut ? -1 : 0;
}

}  // namespace help
