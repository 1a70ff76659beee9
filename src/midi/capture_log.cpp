// Lines are flushed one by one: a test reads the log while the program still runs,
// and the program may be ended by a signal.
#include "midi/capture_log.h"

#include <chrono>
#include <cstdio>
#include <mutex>

namespace midi {

using Clock = std::chrono::steady_clock;  // CLOCK_MONOTONIC on Linux

static std::FILE* log_file = nullptr;
static Clock::time_point origin = Clock::now();
// Messages come from the dialog thread and from Allegro's MIDI file player thread.
static std::mutex log_lock;

int open_capture_log(const char* path) {
    std::lock_guard<std::mutex> hold(log_lock);
    if (log_file != nullptr) std::fclose(log_file);
    log_file = std::fopen(path, "w");
    origin = Clock::now();
    return log_file != nullptr ? 0 : -1;
}

void close_capture_log() {
    std::lock_guard<std::mutex> hold(log_lock);
    if (log_file != nullptr) std::fclose(log_file);
    log_file = nullptr;
}

void restart_capture_clock() {
    std::lock_guard<std::mutex> hold(log_lock);
    origin = Clock::now();
    if (log_file == nullptr) return;
    long long at =
        std::chrono::duration_cast<std::chrono::milliseconds>(origin.time_since_epoch()).count();
    std::fprintf(log_file, "# player opened at %lld\n", at);
    std::fflush(log_file);
}

void write_captured(const MidiMessage& message) {
    std::lock_guard<std::mutex> hold(log_lock);
    if (log_file == nullptr) return;
    long long ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - origin).count();
    std::fprintf(log_file, "%lld", ms);
    for (int i = 0; i < message.length; ++i) std::fprintf(log_file, " %02X", message.bytes[i]);
    std::fputc('\n', log_file);
    std::fflush(log_file);
}

}  // namespace midi
