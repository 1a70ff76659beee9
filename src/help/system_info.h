// The System Information text: what the GUI library detected about the machine, the
// drivers in use and the MIDI drivers that option M can name.
#pragma once

#include <cstddef>
#include <string>

namespace help {

// What the GUI gathers from the library; texts are empty when the library has none.
struct SystemFacts {
    int os_type;              // the library's os_type: a four-letter id, 0 when unknown
    std::string cpu_vendor;   // empty when the processor did not say
    std::string cpu_model;    // the system's name for the processor, shown without a vendor
    int cpu_family;           // 5 for a 586, 6 for a 686 ...; 0 when not detected
    bool fpu, mmx, amd3dnow;  // processor capabilities
    std::string video_name, video_description;
    int screen_width, screen_height;  // pixels, as the graphics driver reports them
    int colour_depth;                 // bits per pixel of the screen
    std::string audio_name, audio_description;
    std::string midi_name, midi_description;
    std::string midi_driver_list;  // lines "ID  number  name"
};

// The platform's name for an os_type id: "DOS" for none detected, "Unknown" for an id
// the library does not define.
const char* platform_name(int os_type);

// The processor's model name from the text of /proc/cpuinfo: the value of the first
// "model name" line (or "cpu model", "Processor" where the machine has no such line),
// without the blanks around it; empty when there is none.
std::string cpu_model_from_cpuinfo(const std::string& cpuinfo);

// cpu_model_from_cpuinfo of the file at path; empty when it cannot be read.
std::string read_cpu_model(const char* path);

// Writes the text into buffer (size bytes). Returns 0, or -1 when it was cut to fit.
int compose_system_info(const SystemFacts& facts, char* buffer, size_t size);

}  // namespace help
