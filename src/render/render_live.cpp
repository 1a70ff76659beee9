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

static volatile sig_atomic_t interrupted = 0;  // the signal that ends the run, 0 while none
static uint32_t seed_used = 0;
static const RenderObserver* user_observer = nullptr;
static std::string last_message;  // what the render reported, for the watch line

static void on_interrupt(int signal_number) {
    interrupted = signal_number;
}

// Ended by Ctrl-C (or a kill): the shell's status for that signal, 130 for SIGINT.
static int stopped_status(int status) {
    return interrupted != 0 ? 128 + interrupted : status;
}

// While a render runs the passes and the production poll for a stop: Ctrl-C, a
// termination, or with --watch a save newer than the files being rendered, which makes
// the render useless. The progress line's own poll, when there is one, runs as before.
static follow::FileWatch* watching = nullptr;
static unsigned saved_meanwhile = 0;  // saves seen while a render ran
static base::StopPoll progress_poll = nullptr;
constexpr long kSymbolsPerPoll = 1 << 14;  // well under 100 ms of the slowest symbols

// The longest a player may run on after the piece's end: FluidSynth's player reports the
// end a few seconds after the last event, and at tempos of millions of beats per minute
// with every note at once it may never report it.
constexpr double kPlayerTailSeconds = 5.0;

static bool stop_render() {
    const bool progress_stop = progress_poll != nullptr && progress_poll();
    if (interrupted) return true;
    if (watching != nullptr) {
        saved_meanwhile |= follow::poll_watch(*watching, follow::monotonic_ms());
        if (saved_meanwhile != 0) return true;
    }
    return progress_stop;
}

// How long a watch without its sound output waits before it tries the output again.
constexpr long kOutputRetryMs = 2000;

// What works without a sound device, for the message that says the piece cannot play.
constexpr const char* kWithoutDevice =
    "--wav FILE, or QUARVAUDIO=file:PATH with --play, writes the audio to a file";

// Without SA_RESTART, so that a wait for a save or a pause ends at once. A hangup (the
// terminal closed) ends the program as Ctrl-C does.
static void catch_interrupts() {
    struct sigaction action = {};
    action.sa_handler = on_interrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
    progress_poll = base::stop_poll_in_use();
    base::set_stop_poll(stop_render,
                        progress_poll != nullptr ? base::stop_poll_interval() : kSymbolsPerPoll);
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
    if (interrupted) return status;
    if (status != 0 && saved_meanwhile != 0) {
        std::printf("%s: stopped for a newer save\n", name.c_str());
    } else if (status == 0) {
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

static midi::FilePlayerOutput player_output(const RenderOptions& o) {
    midi::FilePlayerOutput output;
    output.soundfont = o.soundfont;
    output.seq_port = o.seq_port;
    output.keep_without_output = o.watch;
    return output;
}

// "can't play: REASON", and what to do about it.
static void tell_cannot_play(const RenderOptions& o, const std::string& reason, bool watching) {
    std::string text = "can't play: " + reason;
    if (watching)
        text += o.seq_port.empty() ? "; watching on, and playing once the audio output opens ("
                                   : "; watching on, and playing once the port is there (";
    else
        text += " (";
    text += o.seq_port.empty() ? kWithoutDevice : "see aconnect -l for the ports";
    text += ")";
    base::report_message(text.c_str());
}

static midi::FilePlayer* open_player(const RenderOptions& o) {
    std::string error;
    midi::FilePlayer* player = midi::open_file_player(player_output(o), &error);
    if (player == nullptr || !midi::file_player_sounds(player)) tell_cannot_play(o, error, o.watch);
    return player;
}

static int play_once(const RenderOptions& o, const RenderObserver* observer,
                     const RenderExtras* extras) {
    int status = render(o, observer, nullptr, extras);
    if (status != 0 || interrupted) return stopped_status(status);
    midi::FilePlayer* player = open_player(o);
    if (player == nullptr) return stopped_status(1);
    if (start_playing(player, o, 0) == 0) {
        const long long end =
            follow::monotonic_ms() +
            static_cast<long long>((piece_seconds(o) + kPlayerTailSeconds) * 1000.0);
        while (midi::file_playing(player) && !interrupted && follow::monotonic_ms() < end)
            pause_a_moment();
    }
    midi::close_file_player(player);
    return stopped_status(status);
}

// A player without its output tries it again; true once it sounds (and says so).
static bool output_back(midi::FilePlayer* player, const RenderOptions& o) {
    std::string error;
    if (midi::reopen_file_output(player, player_output(o), &error) != 0) return false;
    base::report_message("playing again: the output is back");
    return true;
}

// One line for each watched file whose folder has gone (renamed away or removed): the
// watch looks for a folder of that name until one is there again.
static void tell_lost_folders(const follow::FileWatch& watch, unsigned* told) {
    for (size_t i = 0; i < watch.paths.size(); ++i) {
        const unsigned bit = 1u << i;
        if ((watch.lost & bit) != 0 && (*told & bit) == 0) {
            std::printf("%s\n", follow::lost_folder_text(watch, i).c_str());
            std::fflush(stdout);
        }
    }
    *told = watch.lost;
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
    watching = &watch;
    int status = watched_render(o, observer, extras);
    o.seed_given = true;
    o.seed = seed_used;
    midi::FilePlayer* player = nullptr;
    bool have_piece = status == 0;  // a MIDI file of this watch is there to play
    if (o.play) {
        player = open_player(o);
        if (player == nullptr) {  // no synthesizer or no SoundFont: nothing to wait for
            watching = nullptr;
            follow::stop_watch(watch);
            return stopped_status(1);
        }
        if (have_piece && midi::file_player_sounds(player)) start_playing(player, o, 0);
    }
    // Without its output the watch goes on, and tries the output again now and then.
    bool silent = player != nullptr && !midi::file_player_sounds(player);
    long quiet_ms = 0;
    unsigned told_lost = 0;
    while (!interrupted) {
        // A save seen while the last render ran is rendered at once.
        const bool saved = saved_meanwhile != 0;
        saved_meanwhile = 0;
        const unsigned changed = saved ? 1 : follow::wait_watch(watch, 500);
        tell_lost_folders(watch, &told_lost);
        if (changed == 0) {
            if (silent && (quiet_ms += 500) >= kOutputRetryMs) {
                quiet_ms = 0;
                silent = !output_back(player, o);
                if (!silent && have_piece) start_playing(player, o, 0);
            }
            continue;
        }
        int tick = player != nullptr && !silent ? midi::file_tick(player) : 0;
        status = watched_render(o, observer, extras);
        have_piece = have_piece || status == 0;
        if (silent && status == 0) silent = !output_back(player, o);
        // A failed render wrote no MIDI file: the last piece plays on.
        if (status == 0 && player != nullptr && !silent) start_playing(player, o, tick);
    }
    watching = nullptr;
    follow::stop_watch(watch);
    midi::close_file_player(player);
    return stopped_status(0);
}

int render_live(RenderOptions o, const RenderObserver* observer, const RenderExtras* extras) {
    catch_interrupts();
    user_observer = o.watch ? nullptr : observer;
    RenderObserver own = observer != nullptr ? *observer : RenderObserver{};
    own.seed_chosen = keep_seed;
    return o.watch ? watch_and_play(o, &own, extras) : play_once(o, &own, extras);
}

}  // namespace render
