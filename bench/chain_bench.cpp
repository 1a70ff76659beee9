// The whole chain at machine speed, in one run: quarv-render's pipeline (production,
// limits pass, note pass, MIDI file) on the plant X=F+[[X]-X]-F[-FX]+X, F=FF, angle 25,
// at depths 8, 9 and 10, in instructions (where the machine lets a process count its
// own) and nanoseconds per drawn segment, with how both grow from depth to depth; the
// peak memory of a render of about 34 MB with 11.3 million notes against its budget of
// three times the production plus 32 bytes per note; and the rate of make production
// against memcpy.
#include <benchmark/benchmark.h>
#include <linux/perf_event.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/random.h"
#include "base/settings.h"
#include "bench_support.h"
#include "interp/event_list.h"
#include "interp/interpret_commands.h"
#include "interp/pass.h"
#include "production/production_engine.h"
#include "production/production_store.h"
#include "render/render_options.h"
#include "render/render_pipeline.h"
#include "rules/rule_set.h"

namespace {

std::string write_file(const std::string& folder, const char* name, const std::string& text) {
    const std::string path = folder + "/" + name;
    if (std::FILE* f = std::fopen(path.c_str(), "w")) {
        std::fputs(text.c_str(), f);
        std::fclose(f);
    }
    return path;
}

// Instructions this process retires in user space, or -1 where the machine has no
// counter for it.
class InstructionCounter {
   public:
    InstructionCounter() {
        perf_event_attr attr;
        std::memset(&attr, 0, sizeof attr);
        attr.size = sizeof attr;
        attr.type = PERF_TYPE_HARDWARE;
        attr.config = PERF_COUNT_HW_INSTRUCTIONS;
        attr.disabled = 1;
        attr.exclude_kernel = 1;
        attr.exclude_hv = 1;
        fd_ = static_cast<int>(syscall(SYS_perf_event_open, &attr, 0, -1, -1, 0));
    }
    ~InstructionCounter() {
        if (fd_ >= 0) close(fd_);
    }
    void start() {
        if (fd_ < 0) return;
        ioctl(fd_, PERF_EVENT_IOC_RESET, 0);
        ioctl(fd_, PERF_EVENT_IOC_ENABLE, 0);
    }
    long long stop() {
        if (fd_ < 0) return -1;
        ioctl(fd_, PERF_EVENT_IOC_DISABLE, 0);
        long long count = 0;
        return read(fd_, &count, sizeof count) == sizeof count ? count : -1;
    }

   private:
    int fd_ = -1;
};

struct ChainRun {
    double seconds = 1e30;  // the best of the runs
    long long instructions = -1;
    long segments = 0;  // drawn segments: the sounding moves of the limits pass
};

ChainRun run_plant(int depth, int repetitions) {
    const std::string folder = bench::make_folder("chain-bench");
    const std::string rules =
        std::to_string(depth) + "\n25\n10\nX\nX=F+[[X]-X]-F[-FX]+X\nF=FF\n@\n";
    const render::RenderOptions options =
        bench::quiet_render_options(write_file(folder, "plant.ls", rules), folder + "/plant.mid");
    InstructionCounter counter;
    ChainRun run;
    for (int i = 0; i < repetitions; ++i) {
        const auto start = std::chrono::steady_clock::now();
        counter.start();
        const int status = render::render(options, nullptr, nullptr);
        const long long instructions = counter.stop();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (status != 0) return ChainRun{};
        run.seconds = std::min(run.seconds, seconds);
        if (instructions >= 0 && (run.instructions < 0 || instructions < run.instructions))
            run.instructions = instructions;
        run.segments = interp::current_piece.objects;
    }
    std::remove(options.midi_file.c_str());
    std::remove(options.rule_file.c_str());
    rmdir(folder.c_str());
    return run;
}

// Depths 8 to 10 of the plant: per drawn segment, and the growth from one depth to the
// next (1.0: the cost per segment stays the same as the piece grows four times).
void BM_PlantChain(benchmark::State& state) {
    std::vector<ChainRun> runs;
    for (auto _ : state) {
        runs.clear();
        for (int depth = 8; depth <= 10; ++depth) runs.push_back(run_plant(depth, 3));
    }
    for (size_t i = 0; i < runs.size(); ++i) {
        const ChainRun& r = runs[i];
        if (r.segments == 0) {
            state.SkipWithError("the render failed");
            return;
        }
        const std::string depth = "d" + std::to_string(8 + i);
        const double ns = 1e9 * r.seconds / r.segments;
        state.counters[depth + "_segments"] = static_cast<double>(r.segments);
        state.counters[depth + "_ns/seg"] = ns;
        if (r.instructions >= 0)
            state.counters[depth + "_instr/seg"] = static_cast<double>(r.instructions) / r.segments;
        if (i > 0) {
            const ChainRun& p = runs[i - 1];
            state.counters[depth + "_ns_growth"] = ns / (1e9 * p.seconds / p.segments);
            if (r.instructions >= 0 && p.instructions > 0)
                state.counters[depth + "_instr_growth"] =
                    (static_cast<double>(r.instructions) / r.segments) /
                    (static_cast<double>(p.instructions) / p.segments);
        }
    }
}
BENCHMARK(BM_PlantChain)->Unit(benchmark::kMillisecond)->Iterations(1);

// The render bench's large piece: a row of 29 plants at depth 8, 33,984,317 characters.
// The render runs in a child process, so that its peak resident memory is its own.
void BM_PeakMemory(benchmark::State& state) {
    const std::string folder = bench::make_folder("chain-bench");
    const std::string rules = "8\n22.5\n10\n" + std::string(29, 'F') + "\nF=F[+'F]F[-'F]F\n@\n";
    const render::RenderOptions options =
        bench::quiet_render_options(write_file(folder, "forest.ls", rules), folder + "/forest.mid");
    long long figures[3] = {0, 0, 0};  // production bytes, notes, child's status
    long peak_kb = 0;
    for (auto _ : state) {
        int fds[2];
        if (pipe(fds) != 0) break;
        const pid_t child = fork();
        if (child == 0) {
            close(fds[0]);
            render::RenderTimings t;
            long long out[3] = {0, 0, render::render(options, nullptr, &t)};
            out[0] = t.production_length;
            out[1] = interp::current_piece.objects;
            ssize_t written = write(fds[1], out, sizeof out);
            _exit(written == sizeof out ? 0 : 1);
        }
        close(fds[1]);
        ssize_t got = read(fds[0], figures, sizeof figures);
        close(fds[0]);
        int status = 0;
        rusage usage;
        wait4(child, &status, 0, &usage);
        if (got != sizeof figures || figures[2] != 0) {
            state.SkipWithError("the render failed");
            break;
        }
        peak_kb = usage.ru_maxrss;
    }
    const double peak = peak_kb * 1024.0;
    const double budget = 3.0 * static_cast<double>(figures[0]) + 32.0 * figures[1];
    state.counters["production_MB"] = figures[0] / 1e6;
    state.counters["notes_M"] = figures[1] / 1e6;
    state.counters["peak_MB"] = peak / 1e6;
    state.counters["budget_MB"] = budget / 1e6;
    state.counters["peak/budget"] = budget > 0 ? peak / budget : 0;
    state.counters["peak_B/note"] =
        figures[1] > 0 ? (peak - 3.0 * static_cast<double>(figures[0])) / figures[1] : 0;
    std::remove(options.midi_file.c_str());
    std::remove(options.rule_file.c_str());
    rmdir(folder.c_str());
}
BENCHMARK(BM_PeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

// Make production of a bracketed plant of about 64 MB beside memcpy of as many bytes.
void BM_ProductionRate(benchmark::State& state) {
    rules::rule_set.axiom = "FFF";
    rules::rule_set.rules = {"F=F[+F]F[-F]F"};
    base::settings.random_seed = 0;
    base::seeds.kept_seed = 1234;
    base::settings.max_production_size = 96 << 20;
    long length = 0;
    double seconds = 0;
    if (!bench::fastest_production(state, 10, &seconds, &length)) return;
    state.counters["MB"] = length / 1e6;
    state.counters["MB/s"] = length / seconds / 1e6;
    state.counters["vs_memcpy"] = (length / seconds) / bench::memcpy_rate(length);
    production::release_buffers();
}
BENCHMARK(BM_ProductionRate)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
