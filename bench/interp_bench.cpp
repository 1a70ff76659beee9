// Speed of the interpretation passes on long productions: the limits pass and the note
// pass in symbols and notes per second, and the growth of the note pass with the number
// of notes, which must stay linear (a ratio near 10 for ten times the notes).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "base/random.h"
#include "base/settings.h"
#include "interp/event_list.h"
#include "interp/interpret_commands.h"
#include "interp/pass.h"
#include "interp/turtle_stacks.h"
#include "maps/map_model.h"

namespace {

// A bush as an L-system writes it: branches, turns, size changes, voices in braces.
const char* const kBushMotif = "F[+F[-F]F]{-F+F}F(2)&(12)[^f(3)F]'\"<>";
// Mostly moves that do not sound, so that a 32 MB piece fits in memory.
const char* const kSparseMotif = "+f-f&(7)g^(7)[+f(2)-g]<f>f|%'\"!?;:c(3)F[-f+f]f(1.5)g(2)";
// Voices on one channel that keep jumping back in time: every insertion lands behind
// the tail of the list.
const char* const kVoicesMotif = "{(1)FFF}{(1)FF}F";

std::string repeat_to(const char* motif, size_t bytes) {
    std::string text;
    text.reserve(bytes + 64);
    while (text.size() < bytes) text += motif;
    return text;
}

void prepare() {
    maps::init_maps();
    interp::reset_channel_tables();
    interp::reset_turtle_stacks();
    base::settings.random_seed = 0;
    base::seeds.seed_in_use = 1;
}

interp::PassInput input_of(const std::string& text) {
    return {text.data(), text.size(), 25.0, 1.0f};
}

// The limits pass of Interpret Production alone.
int limits_pass(const interp::PassInput& input) {
    interp::interpret_production(input, {[](interp::NotePass&, void*) {}, nullptr});
    return interp::current_piece.limits_result;
}

// Re-Interpret: the note pass alone, working everything out.
int note_pass(const interp::PassInput& input) {
    interp::reinterpret(input, {});
    return interp::current_piece.notes_result;
}

size_t note_count() {
    size_t notes = 0;
    for (const interp::MidiNoteList& list : interp::midinotelist)
        for (const interp::MidiEventNode* e = list.first; e != nullptr; e = interp::next_event(e))
            if ((e->status & 0xF0) == 0x90) ++notes;
    return notes;
}

void BM_LimitsPass(benchmark::State& state) {
    prepare();
    const std::string text = repeat_to(kBushMotif, static_cast<size_t>(state.range(0)) << 20);
    for (auto _ : state) benchmark::DoNotOptimize(limits_pass(input_of(text)));
    state.counters["symbols/s"] = benchmark::Counter(static_cast<double>(text.size()),
                                                     benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_LimitsPass)->Arg(2)->Arg(32)->Unit(benchmark::kMillisecond);

void BM_NotePass(benchmark::State& state) {
    prepare();
    const std::string text = repeat_to(kSparseMotif, static_cast<size_t>(state.range(0)) << 20);
    limits_pass(input_of(text));
    for (auto _ : state) benchmark::DoNotOptimize(note_pass(input_of(text)));
    const double notes = static_cast<double>(note_count());
    state.counters["notes"] = notes;
    state.counters["symbols/s"] = benchmark::Counter(static_cast<double>(text.size()),
                                                     benchmark::Counter::kIsIterationInvariantRate);
    state.counters["notes/s"] =
        benchmark::Counter(notes, benchmark::Counter::kIsIterationInvariantRate);
    interp::free_all_lists();
}
BENCHMARK(BM_NotePass)->Arg(2)->Arg(32)->Unit(benchmark::kMillisecond);

double note_pass_seconds(const std::string& text) {
    limits_pass(input_of(text));
    interp::free_all_lists();  // the previous piece is not part of this one's cost
    const auto start = std::chrono::steady_clock::now();
    note_pass(input_of(text));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The base piece has about 100 000 notes on channel 0, the other ten times as many.
void BM_NotePassGrowth(benchmark::State& state) {
    prepare();
    const size_t motifs = static_cast<size_t>(state.range(0));
    const std::string base = repeat_to(kVoicesMotif, motifs * 16);
    const std::string tenfold = repeat_to(kVoicesMotif, motifs * 160);
    double ratio = 0;
    for (auto _ : state) {
        const double small = note_pass_seconds(base);
        const size_t base_notes = note_count();
        const double large = note_pass_seconds(tenfold);
        state.counters["base notes"] = static_cast<double>(base_notes);
        state.counters["tenfold notes"] = static_cast<double>(note_count());
        state.counters["tenfold notes/s"] = static_cast<double>(note_count()) / large;
        ratio = large / small;
    }
    state.counters["time ratio"] = ratio;
    interp::free_all_lists();
}
BENCHMARK(BM_NotePassGrowth)->Arg(100000 / 6)->Unit(benchmark::kMillisecond)->Iterations(3);

// Two voices on one channel, one after the other: {F...F}{F...F} of n notes each, beside
// one voice of as many notes. Each insertion of the second voice lands among the notes
// of the first; doubling the notes must about double the time, as for one voice.
std::string two_voices(size_t n) {
    const std::string voice = "{" + std::string(n, 'F') + "}";
    return voice + voice;
}

void BM_SharedChannelGrowth(benchmark::State& state) {
    prepare();
    const size_t n = static_cast<size_t>(state.range(0));
    // The best of the runs: the machine's noise only ever adds time.
    double two = 1e30, two_doubled = 1e30, one = 1e30, one_doubled = 1e30;
    for (auto _ : state) {
        two = std::min(two, note_pass_seconds(two_voices(n)));
        two_doubled = std::min(two_doubled, note_pass_seconds(two_voices(2 * n)));
        one = std::min(one, note_pass_seconds(std::string(2 * n, 'F')));
        one_doubled = std::min(one_doubled, note_pass_seconds(std::string(4 * n, 'F')));
    }
    state.counters["notes"] = static_cast<double>(2 * n);
    state.counters["two voices ms"] = two * 1e3;
    state.counters["one voice ms"] = one * 1e3;
    state.counters["two voices 2x ratio"] = two_doubled / two;  // at most 2.2
    state.counters["one voice 2x ratio"] = one_doubled / one;
    interp::free_all_lists();
}
BENCHMARK(BM_SharedChannelGrowth)
    ->Arg(10000)
    ->Arg(20000)
    ->Arg(40000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(7);

}  // namespace

BENCHMARK_MAIN();
