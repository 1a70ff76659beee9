// Output rate of make production on three L-systems of about 64 MB, beside the rate of
// memcpy over the same number of bytes: the counter vs_memcpy is their ratio.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/random.h"
#include "base/settings.h"
#include "bench_support.h"
#include "production/production_engine.h"
#include "production/production_store.h"
#include "rules/rule_set.h"

namespace {

// One L-system to measure: the start string, its rewriting rules, and how many times they are
// applied.
struct System {
    const char* axiom;
    std::vector<std::string> rules;
    int depth;
};

// Each F becomes 5 F and 6 other characters, so one F grows to 2.5 x 5^10 - 1.5 characters and
// three to 73,242,183.
const System kBracketedPlant = {"FFF", {"F=F[+F]F[-F]F"}, 10};
// Each F becomes 8 F and 6 signs: 62,315,373 characters at depth 8.
const System kKochCurve = {"F+F", {"F=F-F+F+FF-F-F+F"}, 8};
const System kStochasticPlant = {"FFF", {"F(0.33)=F[+F]F[-F]F", "F(0.5)=F[+F]F", "F=F[-F]F"}, 12};

// The rules go into the global rule set first, because fastest_production is handed only the
// depth.
void make_production(benchmark::State& state, const System& system) {
    rules::rule_set.axiom = system.axiom;
    rules::rule_set.rules = system.rules;
    base::settings.random_seed = 0;
    base::seeds.kept_seed = 1234;
    base::settings.max_production_size = 96 << 20;
    long length = 0;
    double seconds = 0;
    if (!bench::fastest_production(state, system.depth, &seconds, &length)) return;
    // This rate averages over all iterations, while vs_memcpy below sets the fastest run against
    // the best of five copies.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * length);
    state.counters["MB"] = length / 1e6;
    state.counters["vs_memcpy"] = (length / seconds) / bench::memcpy_rate(length);
    production::release_buffers();
}

}  // namespace

BENCHMARK_CAPTURE(make_production, bracketed_plant, kBracketedPlant)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(make_production, koch_curve, kKochCurve)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(make_production, stochastic_plant, kStochasticPlant)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
