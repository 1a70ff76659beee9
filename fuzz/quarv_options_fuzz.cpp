// The quarv command line on any arguments (the input split at NUL bytes): no value may
// overflow (the sanitizers watch the driver ids), and what is accepted must be a setting
// the program can use.
#include <cstdint>
#include <vector>

#include "app/core/command_line.h"
#include "base/settings.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    const std::vector<std::string> arguments = fuzz::split_arguments("quarv", data, size);
    std::vector<const char*> argv;
    for (const std::string& a : arguments) argv.push_back(a.c_str());
    argv.push_back(nullptr);
    base::Settings settings;
    const app::CommandLine line =
        app::parse_command_line(static_cast<int>(arguments.size()), argv.data(), settings);
    if (!line.error.empty()) {
        fuzz::expect(line.error.rfind("option -", 0) == 0 ||
                         line.error.rfind("unknown option ", 0) == 0 ||
                         line.error.rfind("more than one rule file given: ", 0) == 0,
                     "error text: " + line.error);
        return 0;
    }
    fuzz::expect(settings.max_production_size >= 0, "negative production size");
    fuzz::expect(settings.max_production_size % 1024 == 0, "size not in whole kilobytes");
    static const int kWidths[] = {640, 800, 1024, 1280, 1600};
    bool known_width = false;
    for (int w : kWidths) known_width = known_width || settings.screen_width == w;
    fuzz::expect(known_width, "screen width " + std::to_string(settings.screen_width));
    fuzz::expect(!line.ask_graphics_mode || settings.screen_width == 640, "asking at 640 x 480");
    fuzz::expect(settings.map_file_name[sizeof settings.map_file_name - 1] == '\0',
                 "map file name not ended");
    return 0;
}
