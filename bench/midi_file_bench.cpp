// The MIDI file stage alone: write_midi_file on two lists of 786,432 notes each (3.1
// million events, the plant at depth 10 has as many), made as the note pass makes them:
// short notes one after the other, nearly every step under 0x80 ticks, one program per
// list. As tracks per list, split by program, and looped three times; the counters give
// the nanoseconds per event written, all of them and those spent in user space (the rest
// is the system writing the file), and the bytes per event.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "bench_support.h"
#include "interp/event_list.h"
#include "midi/midi_export.h"
#include "midi/midi_save_options.h"

namespace {

constexpr int kNotesPerList = 786432;

void make_lists() {
    interp::free_all_lists();
    interp::reset_channel_tables();
    uint32_t state = 1;
    for (int list = 0; list < 2; ++list) {
        interp::Ticks t = 0;
        for (int n = 0; n < kNotesPerList; ++n) {
            state = state * 1103515245u + 12345u;
            const uint32_t length = 6 + (state >> 16) % 43;  // one step in a hundred: 0x80
            const uint32_t rest = (state >> 8) % 100 == 0 ? 0x80 : 0;
            interp::insert_note(list, static_cast<uint8_t>(list * 5),
                                static_cast<uint8_t>(36 + (state >> 4) % 60), 100, t + rest,
                                length);
            t += rest + length;
        }
    }
}

// Seconds of this process in user space: the writer's own work, without the system's
// writing of the file.
double user_time() {
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec) + usage.ru_utime.tv_usec / 1e6;
}

long file_size(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? static_cast<long>(info.st_size) : -1;
}

// mode 0: a track per list; 1: split by program; 2: looped three times.
void write_file(benchmark::State& state) {
    const int mode = static_cast<int>(state.range(0));
    make_lists();
    midi::reset_save_options();
    midi::save_options.split_by_program = mode == 1;
    midi::save_options.loop_count = mode == 2 ? 3 : 1;
    const std::string folder = bench::make_folder("midi-file-bench");
    const std::string path = folder + "/lists.mid";
    midi::MidiFileInfo info;
    info.title = {"lists.ls", false, "10", 25.0f, nullptr};
    double seconds = 0, user_seconds = 0;
    for (auto _ : state) {
        const double user_start = user_time();
        const auto start = std::chrono::steady_clock::now();
        if (!midi::write_midi_file(path.c_str(), info).ok) {
            state.SkipWithError("the save failed");
            break;
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        user_seconds += user_time() - user_start;
    }
    const double events = 2.0 * 2 * kNotesPerList * midi::save_options.loop_count;
    const double written = events * static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    state.counters["ns_per_event"] = 1e9 * seconds / written;
    state.counters["user_ns_per_event"] = 1e9 * user_seconds / written;
    state.counters["bytes_per_event"] = file_size(path) / events;
    std::remove(path.c_str());
    rmdir(folder.c_str());
    midi::reset_save_options();
    interp::free_all_lists();
}

}  // namespace

BENCHMARK(write_file)->ArgName("mode")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
