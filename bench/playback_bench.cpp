// How late the player's events go out against their scheduled tick, through the tick
// clock, midi_out and the capture driver, for a dense four-voice piece: sixteenth notes
// in all four voices at 240 beats per minute. The loop is the player window's idle
// cycle (one schedule step, then the dialog's yield), in both step modes: one event per
// cycle, and every due event in one cycle. Needs an X display: xvfb-run -a bench_playback.
#include <allegro.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "interp/event_list.h"
#include "midi/backend/midi_drivers.h"
#include "midi/driver_id.h"
#include "midi/gui/tick_clock.h"
#include "midi/playback.h"
#include "midi/tick_counter.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kTempo = 240;
constexpr int kVoices = 4;
constexpr uint32_t kNoteTicks = 24;  // a sixteenth note
constexpr int kNotes = 160;          // per voice: 10 seconds

struct Sent {
    interp::Ticks tick;  // scheduled
    double at;           // ms after the clock started
};

Clock::time_point started;
std::vector<Sent> sent;

void send_and_time(const uint8_t* bytes, int length) {
    midi_out(const_cast<unsigned char*>(bytes), length);
    double at = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
    // The schedule sends the event at next_time before it advances.
    sent.push_back({midi::playback.next_time, at});
}

void add_note(int list, uint32_t t, uint8_t key) {
    interp::MidiNoteList& l = interp::midinotelist[list];
    interp::MidiEventNode* n = interp::new_event_node();
    interp::MidiEventNode* off = interp::new_event_node();
    *n = {0, 0, 0, static_cast<uint8_t>(0x90 | list), key, 80, 0};
    *off = {0, 0, 0, static_cast<uint8_t>(0x80 | list), key, 0, interp::kNoCarriedProgram};
    interp::insert_event_chain(l, n, t);
    interp::insert_event(l, off, t + kNoteTicks);
    l.flags |= interp::kListEnabled;
}

bool start_allegro() {
    static int state = 0;  // 0 not tried, 1 running, -1 failed
    if (state != 0) return state > 0;
    state = -1;
    if (allegro_init() != 0 || install_timer() != 0) return false;
    midi::register_midi_drivers();
    if (std::getenv("QUARVMIDILOG") == nullptr)
        setenv("QUARVMIDILOG", "/tmp/quarv-playback-bench.log", 1);
    if (install_sound(DIGI_NONE, midi::kCaptureDriver, "") != 0) return false;
    interp::reset_channel_tables();
    for (int v = 0; v < kVoices; ++v)
        for (int i = 0; i < kNotes; ++i)
            add_note(v, i * kNoteTicks, static_cast<uint8_t>(48 + 7 * v + i % 5));
    state = 1;
    return true;
}

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(p * (v.size() - 1))];
}

void BM_PlaybackLateness(benchmark::State& state) {
    if (!start_allegro()) {
        state.SkipWithError("needs an X display and the capture driver: run under xvfb-run -a");
        return;
    }
    bool all_due = state.range(0) != 0;
    double ms_per_tick = 60000.0 / (kTempo * interp::TICKS_PER_QUARTER);
    std::vector<double> late, spread;
    for (auto _ : state) {
        sent.clear();
        midi::set_message_sink(send_and_time);
        midi::playback.length = kNotes * kNoteTicks;
        midi::playback.send_all_due = all_due;
        midi::start_tick_timer(kTempo);
        midi::rewind_playback();
        sent.clear();  // the rewind's own messages have no tick
        started = Clock::now();
        while (midi::playback.playing) {
            midi::playback_idle_step();
            d_yield_proc(MSG_IDLE, nullptr, 0);
        }
        for (const Sent& s : sent) late.push_back(s.at - s.tick * ms_per_tick);
        for (size_t i = 0; i < sent.size();) {
            size_t j = i;
            while (j < sent.size() && sent[j].tick == sent[i].tick) ++j;
            spread.push_back(sent[j - 1].at - sent[i].at);
            i = j;
        }
    }
    midi::set_message_sink(nullptr);
    state.counters["late_median_ms"] = percentile(late, 0.5);
    state.counters["late_p99_ms"] = percentile(late, 0.99);
    state.counters["late_max_ms"] = percentile(late, 1.0);
    state.counters["chord_spread_median_ms"] = percentile(spread, 0.5);
    state.counters["chord_spread_p99_ms"] = percentile(spread, 0.99);
    state.counters["events"] = static_cast<double>(late.size());
}

BENCHMARK(BM_PlaybackLateness)
    ->ArgName("all_due")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
