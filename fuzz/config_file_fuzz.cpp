// The configuration file on any bytes: the editor path is the first line, without its
// line end, cut to the buffer; writing it and reading the file back gives it again.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz_support.h"
#include "gui/core/config_file.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The configuration is always written to the current folder: make it the scratch one.
    if (chdir(fuzz::scratch_dir().c_str()) != 0) fuzz::found("cannot enter the scratch folder");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    static const std::string input = fuzz::scratch_path("input.cfg");
    fuzz::write_file(input, data, size);
    setenv("QUARVCFG", input.c_str(), 1);
    std::memset(gui::editor_path, 'x', sizeof gui::editor_path);
    gui::editor_path[sizeof gui::editor_path - 1] = '\0';
    fuzz::expect(gui::read_configuration() == 0, "cannot read the configuration");
    // fgets stops after a newline or 255 bytes; the path ends at a NUL, CR or LF.
    std::string expected;
    for (size_t i = 0; i < size && i < gui::kEditorPathSize - 1; ++i) {
        const char c = static_cast<char>(data[i]);
        if (c == '\0' || c == '\r' || c == '\n') break;
        expected += c;
    }
    fuzz::expect(std::memchr(gui::editor_path, '\0', sizeof gui::editor_path) != nullptr,
                 "editor path not ended");
    fuzz::expect(expected == gui::editor_path, "editor path '" + std::string(gui::editor_path) +
                                                   "' instead of '" + expected + "'");
    fuzz::expect(gui::write_configuration() == 0, "cannot write the configuration");
    setenv("QUARVCFG", gui::kConfigFileName, 1);
    std::memset(gui::editor_path, 'y', sizeof gui::editor_path - 1);
    gui::editor_path[sizeof gui::editor_path - 1] = '\0';
    fuzz::expect(gui::read_configuration() == 0, "cannot read the written configuration");
    fuzz::expect(expected == gui::editor_path, "editor path changed by a save");
    return 0;
}
