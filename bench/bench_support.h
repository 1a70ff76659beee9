// What several benchmark programs share: a scratch folder, the options of a quiet
// render of a rule file, the fastest make production of the loop, and the memcpy rate
// that production speed is measured against.
#pragma once

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "production/production_engine.h"
#include "production/production_store.h"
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

// Makes the production of the rule set in place to depth once per iteration of the
// benchmark's loop; the fastest run in seconds and the production's length, or false
// (the benchmark skipped with the engine's error) when a production failed.
inline bool fastest_production(benchmark::State& state, int depth, double* seconds, long* length) {
    *seconds = 1e30;
    *length = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        base::Result failure;
        if (production::make_production(depth, &failure) != 0) {
            state.SkipWithError(failure.ok ? "production stopped" : failure.message.c_str());
            return false;
        }
        *seconds = std::min(
            *seconds,
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        *length = production::production_length();
    }
    return true;
}

}  // namespace bench
