// quarv-render's pipeline end to end, in process: rule file, production, limits pass,
// note pass and MIDI file, on productions of about 2 MB and 32 MB. Besides the time of
// a whole run it reports the share of each stage (counters *_pct) and the output sizes.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_support.h"
#include "render/render_options.h"
#include "render/render_pipeline.h"

namespace {

// A plant whose production is 3 x 5^depth - 2 characters per F of the axiom: a row of
// `trees` plants comes close to any size wanted.
struct Piece {
    int depth;
    int trees;
};

const Piece kTwoMegabytes = {7, 9};         // 2,109,357 characters
const Piece kThirtyTwoMegabytes = {8, 29};  // 33,984,317 characters

std::string write_rule_file(const std::string& folder, const Piece& piece) {
    std::string path = folder + "/forest.ls";
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (f == nullptr) return path;
    std::fprintf(f, "%d\n22.5\n10\n%s\nF=F[+'F]F[-'F]F\n@\n", piece.depth,
                 std::string(piece.trees, 'F').c_str());
    std::fclose(f);
    return path;
}

long file_size(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? static_cast<long>(info.st_size) : -1;
}

void render_pipeline(benchmark::State& state, const Piece& piece) {
    const std::string folder = bench::make_folder("render-bench");
    render::RenderOptions options =
        bench::quiet_render_options(write_rule_file(folder, piece), folder + "/forest.mid");

    render::RenderTimings sum{};
    long length = 0;
    for (auto _ : state) {
        render::RenderTimings t;
        if (render::render(options, nullptr, &t) != 0) {
            state.SkipWithError("the render failed");
            break;
        }
        sum.load_seconds += t.load_seconds + t.mutate_seconds;
        sum.production_seconds += t.production_seconds;
        sum.limits_seconds += t.limits_seconds;
        sum.notes_seconds += t.notes_seconds;
        sum.midi_seconds += t.midi_seconds;
        length = t.production_length;
    }
    const double total = sum.load_seconds + sum.production_seconds + sum.limits_seconds +
                         sum.notes_seconds + sum.midi_seconds;
    if (total > 0) {
        state.counters["production_pct"] = 100 * sum.production_seconds / total;
        state.counters["limits_pct"] = 100 * sum.limits_seconds / total;
        state.counters["notes_pct"] = 100 * sum.notes_seconds / total;
        state.counters["midi_pct"] = 100 * sum.midi_seconds / total;
        state.counters["load_pct"] = 100 * sum.load_seconds / total;
    }
    state.counters["production_MB"] = length / 1e6;
    state.counters["midi_MB"] = file_size(options.midi_file) / 1e6;
    std::remove(options.midi_file.c_str());
    std::remove(options.rule_file.c_str());
    rmdir(folder.c_str());
}

}  // namespace

BENCHMARK_CAPTURE(render_pipeline, production_2MB, kTwoMegabytes)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);
BENCHMARK_CAPTURE(render_pipeline, production_32MB, kThirtyTwoMegabytes)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

BENCHMARK_MAIN();
