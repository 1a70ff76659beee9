// Renders after the first keep the first one's seed: what changes between two renders is
// then only what the user changed in the files.
#include "render/render_live.h"

#include <signal.h>
#include <time.h>

#include <cstdio>
#include <string>

#include "base/report.h"
#include "follow/file_watch.h"
#include "follow/follow_remake.h"
#include "interp/interpret_commands.h"
#include "interp/pass.h"
#include "maps/map_model.h"
#include "midi/backend/file_player.h"
#include "rules/rule_set.h"

namespace render {

static volatile sig_atomic_t interrupted = 0;
static uint32_t seed_used = 0;
static const RenderObserver* user_observer = nullptr;
static std::string last_message;  // what the render reported, for the watch line

static void on_interrupt(int) {
    interrupted = 1;
}

// Without SA_RESTART, so that a wait for a save or a pause ends at once.
static void catch_interrupts() {
    struct sigaction action = {};
    action.sa_handler = on_interrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

static void keep_seed(uint32_t seed) {
    seed_used = seed;
    // The watch line gives the seed; without --watch it is printed as always.
    if (user_observer != nullptr && user_observer->seed_chosen != nullptr)
        user_observer->seed_chosen(seed);
}

static void keep_message(const char* text) {
    last_message = text;
}

static const char* midi_path(const RenderOptions& o) {
    return o.midi_file.empty() ? rules::rule_set.midi_file_name : o.midi_file.c_str();
}

static long piece_ticks(const RenderOptions& o) {
    return static_cast<long>(interp::current_piece.total_time) * o.loop_count;
}

// One render of --watch and its line: "plant.ls: seed 77, 1,204 notes, 38.2 s", or the
// rule file's name and what went wrong.
static int watched_render(const RenderOptions& o, const RenderObserver* observer,
                          const RenderExtras* extras) {
    base::MessageHook printer = base::message_hook_in_use();
    last_message.clear();
    base::set_message_hook(keep_message);
    int status = render(o, observer, nullptr, extras);
    base::set_message_hook(printer);
    std::string name = o.rule_file.substr(o.rule_file.rfind('/') + 1);
    if (status == 0) {
        std::string summary = follow::piece_summary(follow::note_count(), piece_ticks(o),
                                                    o.tempo > 0 ? o.tempo : maps::tempo);
        std::printf("%s: seed %u, %s\n", name.c_str(), seed_used, summary.c_str());
    } else {
        std::printf("%s: %s\n", name.c_str(),
                    last_message.empty() ? "failed" : last_message.c_str());
    }
    std::fflush(stdout);
    return status;
}

static void pause_a_moment() {
    timespec step = {0, 20 * 1000000};
    nanosleep(&step, nullptr);
}

static int start_playing(midi::FilePlayer* player, const RenderOptions& o, int tick) {
    if (tick >= piece_ticks(o)) tick = 0;
    std::string error;
    if (midi::play_midi_file(player, midi_path(o), tick, &error) == 0) return 0;
    base::report_message(error.c_str());
    return -1;
}

static midi::FilePlayer* open_player(const RenderOptions& o) {
    std::string error;
    midi::FilePlayer* player = midi::open_file_player({o.soundfont, o.seq_port}, &error);
    if (player == nullptr) base::report_message(error.c_str());
    return player;
}

static int play_once(const RenderOptions& o, const RenderObserver* observer,
                     const RenderExtras* extras) {
    int status = render(o, observer, nullptr, extras);
    if (status != 0) return status;
    midi::FilePlayer* player = open_player(o);
    if (player == nullptr) return 1;
    if (start_playing(player, o, 0) == 0)
        while (midi::file_playing(player) && !interrupted) pause_a_moment();
    midi::close_file_player(player);
    return status;
}

// The watch starts before the first render: a save made while it runs is not lost.
static int watch_and_play(RenderOptions o, const RenderObserver* observer,
                          const RenderExtras* extras) {
    follow::FileWatch watch;
    std::string error;
    if (follow::start_watch(watch, {o.rule_file, o.map_file}, &error) != 0) {
        base::report_message(error.c_str());
        return 1;
    }
    int status = watched_render(o, observer, extras);
    o.seed_given = true;
    o.seed = seed_used;
    midi::FilePlayer* player = nullptr;
    if (o.play) {
        player = open_player(o);
        if (player == nullptr) {
            follow::stop_watch(watch);
            return 1;
        }
        if (status == 0) start_playing(player, o, 0);
    }
    while (!interrupted) {
        if (follow::wait_watch(watch, 500) == 0) continue;
        int tick = player != nullptr ? midi::file_tick(player) : 0;
        status = watched_render(o, observer, extras);
        // A failed render wrote no MIDI file: the last piece plays on.
        if (status == 0 && player != nullptr) start_playing(player, o, tick);
    }
    follow::stop_watch(watch);
    midi::close_file_player(player);
    return 0;
}

int render_live(RenderOptions o, const RenderObserver* observer, const RenderExtras* extras) {
    catch_interrupts();
    user_observer = o.watch ? nullptr : observer;
    RenderObserver own = observer != nullptr ? *observer : RenderObserver{};
    own.seed_chosen = keep_seed;
    return o.watch ? watch_and_play(o, &own, extras) : play_once(o, &own, extras);
}

}  // namespace render
