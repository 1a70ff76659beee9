// Each step runs the same core functions as the GUI command it stands for, in the GUI's
// order, and tells a failure with the text of the alert the GUI would show.
#include "render/render_pipeline.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "base/clock_seed.h"
#include "base/random.h"
#include "base/report.h"
#include "base/settings.h"
#include "interp/event_list.h"
#include "interp/interpret_commands.h"
#include "interp/pass.h"
#include "interp/turtle_stacks.h"
#include "maps/map_file.h"
#include "maps/map_model.h"
#include "midi/backend/wav_render.h"
#include "midi/midi_export.h"
#include "midi/midi_save_options.h"
#include "production/production_engine.h"
#include "production/production_file.h"
#include "production/production_store.h"
#include "rules/mutate.h"
#include "rules/rule_reader.h"
#include "rules/rule_set.h"
#include "rules/rule_writer.h"
#include "score/score_musicxml.h"
#include "tuning/scala_tuning.h"

namespace render {

namespace {

using Clock = std::chrono::steady_clock;

// The wall-clock time of a stage goes into *seconds when the stage's scope ends,
// however it ends.
struct StageClock {
    // Written once, in the destructor, so the target stays 0 until the stage ends and must outlive
    // this object.
    double* seconds;
    Clock::time_point start = Clock::now();
    ~StageClock() { *seconds = std::chrono::duration<double>(Clock::now() - start).count(); }
};

}  // namespace

// Either the observer or the single hook may be null, so a caller can watch the seed alone or pass
// no observer at all.
static void tell_begin(const RenderObserver* observer, RenderStage stage, long length, int depth) {
    if (observer != nullptr && observer->stage_begins != nullptr)
        observer->stage_begins(stage, length, depth);
}

static void tell_end(const RenderObserver* observer, RenderStage stage) {
    if (observer != nullptr && observer->stage_ends != nullptr) observer->stage_ends(stage);
}

static void reset_state() {
    base::reset_settings();
    base::seeds = base::Seeds();
    rules::rule_status = rules::RuleStatus();
    maps::maps_changed = 0;
    maps::init_maps();
    interp::free_all_lists();
    interp::reset_channel_tables();
    midi::reset_save_options();
    rules::free_rules(rules::rule_set);
    rules::rule_set = rules::RuleSet();
}

// The alert's lines on one line: "Interpret failed: Stack full!".
static void report_alert(const interp::PassAlert& alert) {
    if (alert.kind == interp::AlertKind::kArithmetic) {
        std::string text = alert.lines[0];
        std::string report = interp::current_piece.report;
        while (!report.empty() && report.back() == '\n') report.pop_back();
        if (!report.empty()) text += "\n" + report;
        base::report_message(text.c_str());
        return;
    }
    std::string text;
    for (const char* line : alert.lines) {
        if (line == nullptr || *line == '\0') continue;
        if (!text.empty()) text += ": ";
        text += line;
    }
    base::report_message(text.c_str());
}

// What a rule file read from standard input is called in the MIDI file's title line.
constexpr const char* kStandardInputName = "stdin";

static int load_inputs(const RenderOptions& o, bool* seed_read) {
    *seed_read = false;
    if (!o.map_file.empty()) {
        std::snprintf(base::settings.map_file_name, sizeof base::settings.map_file_name, "%s",
                      o.map_file.c_str());
        base::settings.map_file_in_use = 1;
        const base::Result read = maps::read_map_file(o.map_file.c_str(), seed_read);
        if (!read.ok) {
            base::report_message(read.message.c_str());
            return -1;
        }
    }
    // The options beat the map file; the note pass takes the touch and its tempo from the
    // maps.
    if (o.tempo > 0) maps::tempo = o.tempo;
    if (o.humanize_time_ms >= 0) maps::human_touch.time_ms = o.humanize_time_ms;
    if (o.humanize_velocity >= 0) maps::human_touch.velocity = o.humanize_velocity;
    // A scale that cannot be read stops the run before anything is written. Bends come
    // from --tuning-bend or the map file's tuningbend line.
    const bool bend = o.tuning_bend || maps::tuning_files.bend;
    if (!o.tuning.empty()) {
        tuning::KeyTuning keys;
        std::string error;
        if (tuning::read_tuning(o.tuning, o.keyboard_map, &keys, &error) != 0) {
            base::report_message(error.c_str());
            return -1;
        }
        tuning::set_active_tuning(&keys, bend);
    } else if (tuning::active_tuning.active) {
        tuning::set_active_tuning(&tuning::active_tuning.keys, bend);
    }
    rules::RuleSet& set = rules::rule_set;
    char path[rules::kFileNameSize];
    if (o.rule_file == "-") {
        if (rules::load_rule_stream(set, stdin, kStandardInputName) != 0) return -1;
    } else if (o.rule_file.size() >= sizeof path) {
        base::report_message("File not found");
        return -1;
    } else {
        std::snprintf(path, sizeof path, "%s", o.rule_file.c_str());
        if (rules::load_rule_file(set, path) != 0) {
            // An empty path after cleaning fails without a message of its own.
            if (path[0] == '\0') base::report_message("File not found");
            return -1;
        }
    }
    if (o.depth_given) std::snprintf(set.depth_text, sizeof set.depth_text, "%d", o.depth);
    if (o.angle_given) {
        set.basic_angle = o.angle;
        std::snprintf(set.angle_text, sizeof set.angle_text, "%3.2f", static_cast<double>(o.angle));
    }
    if (o.thickness_given) {
        set.thickness = o.thickness;
        std::snprintf(set.thickness_text, sizeof set.thickness_text, "%3.2f",
                      static_cast<double>(o.thickness));
    }
    return 0;
}

// -s beats the map file's randomseed, which beats a clock seed.
static uint32_t choose_seed(const RenderOptions& o, bool map_seed_read) {
    // The map file's seed is taken from kept_seed, so it has to be read before the assignments
    // below overwrite that field.
    uint32_t seed = o.seed_given    ? o.seed
                    : map_seed_read ? base::seeds.kept_seed
                                    : base::clock_seed();
    base::settings.random_seed = 0;
    base::seeds.seed_in_use = seed;
    base::seeds.kept_seed = seed;
    return seed;
}

// Seeding right before the loop makes the same seed, rules and count give the same mutations. With
// a count of 0 the generator is not touched here, yet a save path still gets the rules, as they
// were loaded.
static int run_mutations(const RenderOptions& o, uint32_t seed) {
    if (o.mutations > 0) {
        base::seed_random(seed);
        for (int i = 0; i < o.mutations; ++i) rules::mutate_rules(rules::rule_set);
    }
    if (o.save_mutated.empty()) return 0;
    return rules::save_mutated_rules(rules::rule_set, o.save_mutated.c_str(), std::time(nullptr));
}

static int make(const RenderOptions& o, const RenderObserver* observer) {
    if (o.size_given) base::settings.max_production_size = o.max_production_kb * 1024;
    const int depth = std::atoi(rules::rule_set.depth_text);
    tell_begin(observer, RenderStage::kProduction, static_cast<long>(rules::rule_set.axiom.size()),
               depth);
    base::Result failure;
    const int result = production::make_production(depth, &failure);
    tell_end(observer, RenderStage::kProduction);
    if (result == -1) {
        std::string text = "production failed: " + failure.message;
        base::report_message(text.c_str());
        return -1;
    }
    if (result == 1) {
        base::report_message("production aborted");
        return -1;
    }
    if (!o.production_file.empty() &&
        production::save_production_file(output_path(o.production_file).c_str()) != 0)
        return -1;
    return 0;
}

// The production is read by the two passes and by nothing after them: the note pass may
// give back what it has read.
static interp::PassInput pass_input() {
    return {production::production_text(), static_cast<size_t>(production::production_length()),
            rules::rule_set.basic_angle, rules::rule_set.thickness, true};
}

// The two passes of one interpret_piece call, each stage told and timed on its own.
struct Passes {
    const RenderOptions& o;
    const RenderObserver* observer;
    const RenderExtras* extras;
    RenderTimings* t;
    Clock::time_point start;
    bool picture_failed;  // a picture that was asked for could not be saved
};

static void note_pass_hook(interp::NotePass& notes, void* context) {
    Passes& p = *static_cast<Passes*>(context);
    tell_end(p.observer, RenderStage::kLimitsPass);
    const Clock::time_point start = Clock::now();
    p.t->limits_seconds = std::chrono::duration<double>(start - p.start).count();
    tell_begin(p.observer, RenderStage::kNotePass, production::production_length(), 0);
    int result;
    const RenderExtras* extras = p.extras;
    if (!p.o.picture.empty() && extras != nullptr && extras->note_pass_with_picture != nullptr)
        p.picture_failed = extras->note_pass_with_picture(p.o, notes, &result) != 0;
    else
        interp::run_note_pass(notes, nullptr);
    tell_end(p.observer, RenderStage::kNotePass);
    p.t->notes_seconds = std::chrono::duration<double>(Clock::now() - start).count();
}

// The limits pass and the note pass. Only an arithmetic error loses the piece; an empty
// piece is a warning and is saved.
static int interpret(Passes& p) {
    tell_begin(p.observer, RenderStage::kLimitsPass, production::production_length(), 0);
    p.start = Clock::now();
    interp::interpret_production(pass_input(), {note_pass_hook, &p});
    const interp::Piece& piece = interp::current_piece;
    if (piece.notes_result == interp::kPassNotRun) {
        tell_end(p.observer, RenderStage::kLimitsPass);
        p.t->limits_seconds = std::chrono::duration<double>(Clock::now() - p.start).count();
        report_alert(interp::limits_pass_alert(piece.limits_result, piece.objects));
        return -1;
    }
    // A stop (Ctrl-C, or a newer save in --watch) leaves the old MIDI file alone.
    if (piece.notes_result == interp::kPassStopped) {
        base::report_message("Interpret aborted");
        return -1;
    }
    interp::PassAlert alert = interp::note_pass_alert(piece.notes_result, piece.total_time);
    if (alert.kind == interp::AlertKind::kNone || alert.kind == interp::AlertKind::kPlayAnyway)
        return 0;
    report_alert(alert);
    return alert.kind == interp::AlertKind::kArithmetic ? -1 : 0;
}

// -o, else the rule file's path with the extension "mid".
static std::string midi_path(const RenderOptions& o) {
    return o.midi_file.empty() ? rules::rule_set.midi_file_name : output_path(o.midi_file);
}

static int write_midi(const RenderOptions& o, const RenderObserver* observer) {
    const rules::RuleSet& set = rules::rule_set;
    midi::save_options.split_by_program = o.split_by_program ? 1 : 0;
    midi::save_options.write_text_info = o.no_text ? 0 : 1;
    midi::save_options.loop_count = o.loop_count;
    midi::MidiFileInfo info;
    info.title.rule_file = set.rule_file_path;
    info.title.mutated = rules::rule_status.mutated != 0;
    info.title.depth_text = set.depth_text;
    info.title.angle = set.basic_angle;
    info.title.map_file = o.map_file.empty() ? nullptr : o.map_file.c_str();
    info.tempo = o.tempo > 0 ? o.tempo : maps::tempo;
    const std::string path = midi_path(o);
    tell_begin(observer, RenderStage::kMidiFile, 0, 0);
    const base::Result written = midi::write_midi_file(path.c_str(), info);
    tell_end(observer, RenderStage::kMidiFile);
    return written.ok ? 0 : -1;
}

// The score of the same notes the MIDI file holds, with its save options and tempo.
static int write_score(const RenderOptions& o) {
    score::ScoreOptions options;
    if (o.grid >= 0) options.grid = o.grid;
    if (o.meter_beats > 0) {
        options.beats = o.meter_beats;
        options.beat_type = o.meter_beat_type;
    }
    options.split_by_program = o.split_by_program;
    options.loop_count = o.loop_count;
    options.tempo = o.tempo > 0 ? o.tempo : maps::tempo;
    options.title = rules::rule_set.rule_file_path;
    const size_t slash = options.title.find_last_of('/');
    if (slash != std::string::npos) options.title.erase(0, slash + 1);
    std::string error;
    if (score::write_musicxml(output_path(o.musicxml).c_str(), options, &error) == 0) return 0;
    base::report_message(error.c_str());
    return -1;
}

// The written MIDI file through the software synthesizer, so that its loops and tempo
// sound as they are in the file; normalised unless --gain fixes the level.
double piece_seconds(const RenderOptions& o) {
    const int tempo = o.tempo > 0 ? o.tempo : maps::tempo > 0 ? maps::tempo : 120;
    double quarter = static_cast<double>(60000000 / tempo);
    if (quarter > 16777215.0) quarter = 16777215.0;
    const double ticks = static_cast<double>(interp::current_piece.total_time) * o.loop_count;
    return ticks / interp::TICKS_PER_QUARTER * quarter / 1e6;
}

// A WAV file's sizes have 32 bits: a piece longer than they hold is refused before any
// rendering (a note of 268,435,455 ticks is 16 days of audio).
static bool fits_a_wav(const RenderOptions& o) {
    const double seconds = piece_seconds(o) + static_cast<double>(midi::kWavTailSeconds);
    const double most = static_cast<double>(midi::kMostWavFrames) / midi::kWavSampleRate;
    if (seconds <= most) return true;
    char text[300];
    std::snprintf(text, sizeof text,
                  "Can't write %s: the piece lasts %.0f s with its tail, and a WAV file holds "
                  "at most %.0f s (6 h 45 min) of 16-bit stereo at %u Hz",
                  o.wav.c_str(), seconds, std::floor(most), midi::kWavSampleRate);
    base::report_message(text);
    return false;
}

static int render_audio(const RenderOptions& o) {
    if (!fits_a_wav(o)) return -1;
    const char* soundfont = o.soundfont.empty() ? nullptr : o.soundfont.c_str();
    midi::WavLevel level;
    level.normalise = !o.gain_given;
    level.gain_db = o.gain_db;
    const base::Result rendered =
        midi::render_wav(midi_path(o).c_str(), o.wav.c_str(), soundfont, level);
    if (rendered.ok) return 0;
    base::report_message(rendered.message.c_str());
    return -1;
}

static int run_stages(const RenderOptions& o, const RenderObserver* observer, RenderTimings* t,
                      const RenderExtras* extras) {
    bool map_seed_read = false;
    uint32_t seed = 0;
    {
        StageClock timing{&t->load_seconds};
        if (load_inputs(o, &map_seed_read) != 0) return 1;
        seed = choose_seed(o, map_seed_read);
    }
    if (observer != nullptr && observer->seed_chosen != nullptr) observer->seed_chosen(seed);
    {
        StageClock timing{&t->mutate_seconds};
        if (run_mutations(o, seed) != 0) return 1;
    }
    {
        StageClock timing{&t->production_seconds};
        if (make(o, observer) != 0) return 1;
        t->production_length = production::production_length();
        // The passes only read the production: the buffer of the pass before goes back.
        production::release_spare_buffer();
    }
    if (o.make_only) return 0;
    // A pop from an empty stack finds what an earlier push left: only this render's. Not
    // before, as a production alone has no use for the stacks' pages.
    interp::reset_turtle_stacks();
    Passes passes{o, observer, extras, t, Clock::now(), false};
    const int interpreted = interpret(passes);
    production::clear_production();  // what the note pass read may be gone
    if (interpreted != 0) return 1;
    const bool picture_failed = passes.picture_failed;
    {
        StageClock timing{&t->midi_seconds};
        if (write_midi(o, observer) != 0) return 1;
    }
    if (!o.musicxml.empty() && write_score(o) != 0) return 1;
    if (!o.wav.empty() && render_audio(o) != 0) return 1;
    return picture_failed ? 1 : 0;
}

int render(const RenderOptions& options, const RenderObserver* observer, RenderTimings* timings,
           const RenderExtras* extras) {
    RenderTimings ignored;
    RenderTimings* t = timings != nullptr ? timings : &ignored;
    *t = RenderTimings{};
    reset_state();
    const int status = run_stages(options, observer, t, extras);
    // Reached after success and failure alike, since run_stages returns its status instead of
    // leaving early from here.
    production::release_buffers();
    return status;
}

}  // namespace render
