// System Information: what Allegro detected about the machine, shown in the topic window
// in the current GUI font (the help file is not needed for it).
#include <allegro.h>

#include <cstdlib>

#include "help/gui/help_commands.h"
#include "help/gui/help_window.h"
#include "help/system_info.h"
#include "midi/backend/midi_drivers.h"

namespace help {

static constexpr size_t kBufferSize = 65536;  // bytes: room for the text and the driver list
static constexpr int kWidth = 350, kHeight = 240;

static const char* text_or_empty(const char* text) {
    return text != nullptr ? text : "";
}

static SystemFacts detected_facts() {
    check_cpu();
    SystemFacts facts{};
    facts.os_type = os_type;
    facts.cpu_vendor = cpu_vendor;
    if (facts.cpu_vendor.empty()) facts.cpu_model = read_cpu_model("/proc/cpuinfo");
    facts.cpu_family = cpu_family;
    facts.fpu = (cpu_capabilities & CPU_FPU) != 0;
    facts.mmx = (cpu_capabilities & CPU_MMX) != 0;
    facts.amd3dnow = (cpu_capabilities & CPU_3DNOW) != 0;
    if (gfx_driver != nullptr) {
        facts.video_name = text_or_empty(gfx_driver->ascii_name);
        facts.video_description = text_or_empty(gfx_driver->desc);
        facts.screen_width = gfx_driver->w;
        facts.screen_height = gfx_driver->h;
    }
    facts.colour_depth = screen != nullptr ? bitmap_color_depth(screen) : 0;
    if (digi_driver != nullptr) {
        facts.audio_name = text_or_empty(digi_driver->ascii_name);
        facts.audio_description = text_or_empty(digi_driver->desc);
    }
    if (midi_driver != nullptr) {
        facts.midi_name = text_or_empty(midi_driver->ascii_name);
        facts.midi_description = text_or_empty(midi_driver->desc);
    }
    facts.midi_driver_list = midi::midi_driver_list_text();
    return facts;
}

void show_system_info() {
    char* buffer = static_cast<char*>(std::malloc(kBufferSize));
    if (buffer == nullptr) return;
    compose_system_info(detected_facts(), buffer, kBufferSize);
    run_topic_window(buffer, kWidth, kHeight);
    std::free(buffer);
}

}  // namespace help
