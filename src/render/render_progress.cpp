// The engine and the passes poll the stop hook once per symbol: it serves as the tick of
// the progress line. The hook runs once per batch of ticks, so the per-symbol loops stay
// as fast as without a line; the clock and the terminal are looked at then.
#include "render/render_progress.h"

#include <chrono>
#include <cstdio>
#include <cstring>

#include "base/report.h"
#include "base/settings.h"
#include "production/production_engine.h"
#include "production/production_store.h"

namespace render {

namespace {

using Clock = std::chrono::steady_clock;

constexpr long kTickBatch = 1 << 16;   // symbols between looks at the clock
constexpr double kQuietSeconds = 0.3;  // stages shorter than this print nothing

struct Progress {
    bool active;  // a stage is running
    RenderStage stage;
    Clock::time_point started;
    long total;         // symbols of the running pass (or production level); 0: unknown
    long ticks;         // symbols done in it, up to the last look at the clock
    int level;          // production level running, from 1
    int depth;          // production levels to make
    long axiom_length;  // characters
    char shown[80];     // the line on the terminal now; empty: none
};

Progress progress;

}  // namespace

static void show(const char* text) {
    const size_t old_length = std::strlen(progress.shown);
    const size_t length = std::strlen(text);
    std::fprintf(stderr, "\r%s", text);
    for (size_t i = length; i < old_length; ++i) std::fputc(' ', stderr);
    if (old_length > length) std::fprintf(stderr, "\r%s", text);
    std::fflush(stderr);
    std::snprintf(progress.shown, sizeof progress.shown, "%s", text);
}

void clear_progress_line() {
    if (progress.shown[0] == '\0') return;
    show("");
    std::fputc('\r', stderr);
    std::fflush(stderr);
}

static void refresh() {
    if (!progress.active) return;
    if (std::chrono::duration<double>(Clock::now() - progress.started).count() < kQuietSeconds)
        return;
    int percent = -1;
    if (progress.total > 0) {
        long done = progress.ticks * 100 / progress.total;
        percent = static_cast<int>(done > 99 ? 99 : done);
    }
    char text[80];
    if (progress.stage == RenderStage::kProduction) {
        int n = std::snprintf(text, sizeof text, "Making production: level %d of %d",
                              progress.level, progress.depth);
        if (percent >= 0 && n > 0) std::snprintf(text + n, sizeof text - n, ", %d%%", percent);
    } else {
        std::snprintf(text, sizeof text, "%s: %d%%",
                      progress.stage == RenderStage::kLimitsPass ? "Finding interpret limits"
                                                                 : "Interpreting",
                      percent < 0 ? 0 : percent);
    }
    if (std::strcmp(text, progress.shown) != 0) show(text);
}

static void count_ticks() {
    progress.ticks += base::take_stop_polls();
}

static bool tick() {
    progress.ticks += kTickBatch;
    refresh();
    return false;
}

static long terminated_length(const char* text, long size) {
    const void* end = text != nullptr ? std::memchr(text, '\0', size) : nullptr;
    return end != nullptr ? static_cast<const char*>(end) - text : -1;
}

// The source of a level is the text the previous level wrote. Of the engine's two buffers
// the other one still holds the previous level's source, whose length is the number of
// symbols ticked through in that level: so the source is the buffer that does not have
// that length (either, when both have it).
static long level_source_length(long previous_ticks) {
    const long size = base::settings.max_production_size;
    const long first = terminated_length(production::buffer(0), size);
    const long second = terminated_length(production::buffer(1), size);
    if (first == previous_ticks) return second;
    if (second == previous_ticks) return first;
    return 0;
}

static void level_begins(const char*) {
    count_ticks();
    const long previous_ticks = progress.ticks;
    ++progress.level;
    progress.total =
        progress.level == 1 ? progress.axiom_length : level_source_length(previous_ticks);
    if (progress.total < 0) progress.total = 0;
    progress.ticks = 0;
    refresh();
}

void start_progress() {
    base::set_stop_poll(tick, kTickBatch);
    production::set_progress_hook(level_begins);
}

void progress_stage_begins(RenderStage stage, long length, int depth) {
    if (stage == RenderStage::kMidiFile) return;
    progress = Progress{};
    progress.active = true;
    progress.stage = stage;
    progress.started = Clock::now();
    base::take_stop_polls();
    progress.total = stage == RenderStage::kProduction ? 0 : length;
    progress.axiom_length = length;
    progress.depth = depth;
}

void progress_stage_ends(RenderStage) {
    progress.active = false;
    clear_progress_line();
}

}  // namespace render
