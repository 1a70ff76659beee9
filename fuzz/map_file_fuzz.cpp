// The map file reader on any bytes. The maps it leaves, saved, must read back to maps
// that save to the same bytes: a second save gives the same file as the first.
#include <cctype>
#include <cstdint>
#include <ctime>

#include "base/settings.h"
#include "fuzz_support.h"
#include "maps/map_file.h"
#include "maps/map_model.h"

namespace {

std::string save(const std::string& path) {
    std::tm when{};
    when.tm_year = 98, when.tm_mon = 11, when.tm_mday = 21, when.tm_hour = 11;
    when.tm_wday = 1;
    if (!maps::write_map_file(path.c_str(), "TREE.LS", false, &when).ok)
        fuzz::found("cannot save the maps to " + path);
    return fuzz::read_file(path);
}

void fresh_maps() {
    base::reset_settings();
    maps::init_maps();
}

// Whether the bytes hold a key that names a tuning or keyboard map file, in any case and
// with white space anywhere in it, as the reader takes keys.
bool names_a_scale(const uint8_t* data, size_t size) {
    std::string text;
    for (size_t i = 0; i < size; ++i)
        if (!std::isspace(data[i])) text += static_cast<char>(std::tolower(data[i]));
    for (const char* key : {"tuning", "scl", "keyboardmap", "kbm"})
        if (text.find(key) != std::string::npos) return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 16) return 0;
    static const std::string input = fuzz::scratch_path("input.ini");
    static const std::string saved = fuzz::scratch_path("saved.ini");
    fuzz::write_file(input, data, size);
    fresh_maps();
    if (!maps::read_map_file(input.c_str()).ok) {
        // A file that names a scale fails when the scale cannot be read (it is not
        // there, or is no scale); any other file reads.
        if (names_a_scale(data, size)) return 0;
        fuzz::found("cannot read " + input);
    }
    const std::string first = save(saved);
    fresh_maps();
    if (!maps::read_map_file(saved.c_str()).ok) fuzz::found("cannot read " + saved);
    const std::string second = save(saved);
    if (first != second) {
        size_t at = 0;
        while (at < first.size() && at < second.size() && first[at] == second[at]) ++at;
        fuzz::found("second save differs from byte " + std::to_string(at) + ":\n" +
                    first.substr(at > 40 ? at - 40 : 0, 120) + "\n---\n" +
                    second.substr(at > 40 ? at - 40 : 0, 120));
    }
    return 0;
}
