// How long quarv-render takes from exec to exit on a one-rule file, against /bin/true,
// which costs only the process itself. The outside libraries (FluidSynth, ALSA, Allegro)
// are opened only by --wav, the drivers and --picture, so they are not in this figure;
// the --picture run shows what opening Allegro adds. QUARV_RENDER=PATH measures another
// build's quarv-render instead.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_support.h"

extern char** environ;

namespace {

const std::string& folder() {
    static const std::string made = bench::make_folder("startup-bench");
    return made;
}

// A rule file of one rule whose production is one step: the run is all start-up.
std::string one_rule_file() {
    const std::string path = folder() + "/one.ls";
    if (std::FILE* f = std::fopen(path.c_str(), "w")) {
        std::fputs("1\n90\n10\nF\nF=F\n@\n", f);
        std::fclose(f);
    }
    return path;
}

// Runs the program to its end with its output thrown away; false when it could not be
// started or failed.
bool run(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child;
    const int spawned = posix_spawn(&child, argv[0], &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    int status = 0;
    return spawned == 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

void start_up(benchmark::State& state, std::vector<std::string> arguments) {
    struct stat info;
    if (stat(arguments[0].c_str(), &info) != 0) {
        state.SkipWithError(("no program " + arguments[0]).c_str());
        return;
    }
    for (auto _ : state) {
        if (!run(arguments)) {
            state.SkipWithError(("the run failed: " + arguments[0]).c_str());
            break;
        }
    }
}

// QUARV_RENDER names another build's program, to compare two builds in one run.
std::string render_program() {
    const char* other = std::getenv("QUARV_RENDER");
    return other != nullptr && *other != '\0' ? other
                                              : std::string(QUARV_BUILD_DIR) + "/quarv-render";
}

const std::string kRender = render_program();

}  // namespace

BENCHMARK_CAPTURE(start_up, bin_true, std::vector<std::string>{"/bin/true"})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->MinTime(1.0);
BENCHMARK_CAPTURE(start_up, quarv_render_version, std::vector<std::string>{kRender, "--version"})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->MinTime(1.0);
BENCHMARK_CAPTURE(start_up, quarv_render_one_rule,
                  std::vector<std::string>{kRender, "-q", "-s", "1", "-o", folder() + "/one.mid",
                                           one_rule_file()})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->MinTime(1.0);
BENCHMARK_CAPTURE(start_up, quarv_render_one_rule_picture,
                  std::vector<std::string>{kRender, "-q", "-s", "1", "-o", folder() + "/one.mid",
                                           "--picture", folder() + "/one.png", one_rule_file()})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->MinTime(1.0);

BENCHMARK_MAIN();
