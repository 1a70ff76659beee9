// What several benchmark programs share: a scratch folder, the options of a quiet
// render of a rule file, and the memcpy rate that production speed is measured against.
#pragma once

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "render/render_options.h"

namespace bench {

// A new folder /tmp/quarv-NAME-XXXXXX, or /tmp when none can be made.
inline std::string make_folder(const char* name) {
    std::string pattern = std::string("/tmp/quarv-") + name + "-XXXXXX";
    std::vector<char> path(pattern.begin(), pattern.end());
    path.push_back('\0');
    return mkdtemp(path.data()) != nullptr ? path.data() : "/tmp";
}

// quarv-render -q -s 1 -S 65536 -o midi_file rule_file.
inline render::RenderOptions quiet_render_options(const std::string& rule_file,
                                                  const std::string& midi_file) {
    render::RenderOptions options;
    options.rule_file = rule_file;
    options.midi_file = midi_file;
    options.seed_given = true;
    options.seed = 1;
    options.size_given = true;
    options.max_production_kb = 64 * 1024;
    options.quiet = true;
    return options;
}

// Bytes per second of memcpy over length bytes between two buffers already in memory.
inline double memcpy_rate(long length) {
    std::vector<char> from(length, 'F'), to(length, 0);
    double best = 1e30;
    for (int run = 0; run < 5; ++run) {
        const auto start = std::chrono::steady_clock::now();
        std::memcpy(to.data(), from.data(), length);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
        best = std::min(
            best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return length / best;
}

}  // namespace bench
