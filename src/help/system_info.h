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

// Writes the text into buffer (size bytes). Returns 0, or -1 when it was cut to fit.
int compose_system_info(const SystemFacts& facts, char* buffer, size_t size);

}  // namespace help
