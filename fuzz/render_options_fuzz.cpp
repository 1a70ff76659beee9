// The quarv-render command line on any arguments (the input split at NUL bytes): the
// parser either says what is wrong or gives options inside their documented ranges.
#include <cmath>
#include <cstdint>
#include <vector>

#include "fuzz_support.h"
#include "render/render_options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    const std::vector<std::string> arguments = fuzz::split_arguments("quarv-render", data, size);
    // Holds pointers into the strings of arguments, which must stay unchanged while argv is used.
    // The null at the end matches what main receives.
    std::vector<const char*> argv;
    for (const std::string& a : arguments) argv.push_back(a.c_str());
    argv.push_back(nullptr);
    render::RenderOptions o;
    std::string error;
    const render::ParseOutcome outcome =
        render::parse_render_options(static_cast<int>(arguments.size()), argv.data(), &o, &error);
    if (outcome == render::ParseOutcome::kUsageError) {
        fuzz::expect(!error.empty(), "a usage error without a text");
        return 0;
    }
    // Other outcomes do not lead to a run, so the options are checked only for kRun.
    if (outcome != render::ParseOutcome::kRun) return 0;
    fuzz::expect(o.depth >= 0, "negative depth");
    fuzz::expect(std::isfinite(o.angle) && std::isfinite(o.thickness), "angle or thickness");
    // The bound is 2097151: times 1024 it gives 2147482624, which fits in 32 bits, while one
    // kilobyte more would be 2^31.
    fuzz::expect(o.max_production_kb >= 0 && o.max_production_kb <= INT32_MAX / 1024,
                 "production size " + std::to_string(o.max_production_kb));
    fuzz::expect(o.tempo >= 0 && o.loop_count >= 1 && o.mutations >= 0, "tempo, loops, mutate");
    fuzz::expect(o.plane >= 0 && o.plane <= 2, "plane");
    // Sizes 1 to 4 and 8 pass; 0 and 5 to 7 count as findings.
    fuzz::expect(o.picture_size == 8 || (o.picture_size >= 1 && o.picture_size <= 4), "size");
    fuzz::expect(!o.size_given || o.max_production_kb * 1024L <= INT32_MAX, "size in bytes");
    return 0;
}
