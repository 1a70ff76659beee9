// The chain of ReMake & Interpret without its dialogs: the production dialog's values
// are the ones in memory, the map editor is not opened, and the seed in use is kept, so
// that a save changes the piece only where the files changed.
#include "follow/follow_remake.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/random.h"
#include "base/report.h"
#include "base/settings.h"
#include "interp/event_list.h"
#include "interp/interpret_commands.h"
#include "interp/pass.h"
#include "interp/turtle_stacks.h"
#include "maps/map_file.h"
#include "maps/map_model.h"
#include "production/production_engine.h"
#include "production/production_store.h"
#include "rules/file_names.h"
#include "rules/rule_reader.h"
#include "rules/rule_set.h"

namespace follow {

static std::string captured;  // the last message of a reader or the production

// The status line has room for one line: a message's first line says what happened.
static void capture_message(const char* text) {
    captured = text;
    captured.erase(std::min(captured.find('\n'), captured.size()));
}

// The alert's lines on one line: "Interpret failed: Stack full!".
static std::string alert_text(const interp::PassAlert& alert) {
    std::string text;
    for (const char* line : alert.lines) {
        if (line == nullptr || *line == '\0') continue;
        if (!text.empty()) text += ": ";
        text += line;
    }
    return text;
}

static interp::PassInput pass_input() {
    return {production::production_text(), static_cast<size_t>(production::production_length()),
            rules::rule_set.basic_angle, rules::rule_set.thickness};
}

// Reads the rule file again into memory; the map file name the user chose stays.
static int read_rules(std::string* error) {
    rules::RuleSet fresh = rules::rule_set;
    char path[rules::kFileNameSize];
    std::snprintf(path, sizeof path, "%s", rules::rule_set.rule_file_path);
    char map_file[sizeof base::settings.map_file_name];
    std::memcpy(map_file, base::settings.map_file_name, sizeof map_file);
    captured.clear();
    // The reader keeps an axiom it does not find in the file: the file's own is wanted.
    fresh.axiom.clear();
    int result = rules::load_rule_file(fresh, path);
    std::memcpy(base::settings.map_file_name, map_file, sizeof map_file);
    if (result != 0) {
        *error = captured.empty() ? "File not found" : captured;
        return -1;
    }
    // An editor that empties the file before it writes, or a save cut short, leaves no
    // axiom: that is a broken save like any other, and the last piece plays on.
    if (fresh.axiom.empty()) {
        struct stat info {};
        const bool empty = stat(rules::rule_set.rule_file_path, &info) == 0 && info.st_size == 0;
        *error = empty ? "the file is empty" : "no axiom";
        return -1;
    }
    rules::rule_set = fresh;
    return 0;
}

// The note pass of a remake, after the hook that comes before it.
struct FollowPass {
    const FollowHooks& hooks;
    std::string* error;
    bool reached;  // the limits pass found objects
};

static void follow_note_pass(interp::NotePass& notes, void* context) {
    FollowPass& pass = *static_cast<FollowPass*>(context);
    pass.reached = true;
    if (pass.hooks.before_note_pass != nullptr && pass.hooks.before_note_pass(pass.error) != 0)
        return;
    interp::run_note_pass(notes, pass.hooks.draw);
}

// Production and both passes; -1 with the reason in *error.
static int remake(const FollowHooks& hooks, FollowOutcome* out, std::string* error) {
    production::set_progress_hook(hooks.progress);
    out->production = true;
    // The piece of a save is what the files give, as in a fresh start: a pop from an
    // empty stack finds nothing an earlier piece pushed.
    interp::reset_turtle_stacks();
    captured.clear();
    base::Result failure;
    int made = production::run_production(std::atoi(rules::rule_set.depth_text), &failure);
    if (made == -1) {
        *error = "production failed: " + failure.message;
        return -1;
    }
    if (made == 1) {
        *error = "production aborted";
        return -1;
    }
    // The limits pass measures the piece anew: the last piece keeps its length until
    // the note pass replaces it.
    const interp::Ticks length = interp::current_piece.total_time;
    FollowPass pass{hooks, error, false};
    interp::interpret_production(pass_input(), {follow_note_pass, &pass});
    const interp::Piece& piece = interp::current_piece;
    if (piece.notes_result == interp::kPassNotRun) {
        if (!pass.reached)
            *error = alert_text(interp::limits_pass_alert(piece.limits_result, piece.objects));
        interp::current_piece.total_time = length;
        return -1;
    }
    const interp::PassAlert alert = interp::note_pass_alert(piece.notes_result, piece.total_time);
    if (alert.kind == interp::AlertKind::kArithmetic || alert.kind == interp::AlertKind::kDone) {
        *error = alert.lines[0];
        return -1;
    }
    return 0;
}

FollowOutcome follow_remake(unsigned saved, const FollowHooks& hooks) {
    FollowOutcome out{FollowResult::kKept, false, false, ""};
    const char* map_name = rules::name_part(base::settings.map_file_name);
    bool read_rule_file = (saved & kRuleFileSaved) != 0 && rules::rule_set.rule_file_path[0];
    bool read_map = (saved & kMapFileSaved) != 0;
    if (read_rule_file && rules::rule_status.rules_changed) {
        out.text = std::string(rules::rule_set.rule_file_name) + " not loaded: unsaved rules";
        read_rule_file = false;
    }
    if (read_map && maps::maps_changed) {
        out.text = std::string(map_name) + " not loaded: unsaved maps";
        read_map = false;
    }
    if (!read_rule_file && !read_map) return out;

    const char* name = read_rule_file ? rules::rule_set.rule_file_name : map_name;
    std::string label = name;  // the name may change with the rules read
    base::MessageHook user_hook = base::message_hook_in_use();
    base::set_message_hook(capture_message);
    // The seed in use makes the production and both passes, as with Random Seed off.
    int random_seed = base::settings.random_seed;
    unsigned kept_seed = base::seeds.kept_seed;
    base::settings.random_seed = 0;
    base::seeds.kept_seed = base::seeds.seed_in_use;

    std::string error;
    int result = 0;
    if (read_map && !maps::read_map_file(base::settings.map_file_name).ok) {
        error = std::string("Can't find ") + map_name;
        result = -1;
    }
    if (result == 0 && read_rule_file) {
        result = read_rules(&error);
        out.rules_read = result == 0;
    }
    if (result == 0) result = remake(hooks, &out, &error);

    base::settings.random_seed = random_seed;
    if (random_seed) base::seeds.kept_seed = kept_seed;
    base::set_message_hook(user_hook);
    if (result != 0) {
        out.result = FollowResult::kFailed;
        out.text = label + ": " + error;
        return out;
    }
    out.result = FollowResult::kRemade;
    out.text =
        saved_summary(label.c_str(), note_count(), interp::current_piece.total_time, maps::tempo);
    return out;
}

std::string grouped_number(long number) {
    std::string digits = std::to_string(number < 0 ? -number : number);
    std::string text;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
        text += digits[i];
    }
    return number < 0 ? "-" + text : text;
}

std::string piece_summary(long notes, long ticks, int tempo) {
    double seconds =
        tempo > 0 ? ticks * 60.0 / (static_cast<double>(interp::TICKS_PER_QUARTER) * tempo) : 0.0;
    char length[32];
    std::snprintf(length, sizeof length, "%.1f s", seconds);
    return grouped_number(notes) + (notes == 1 ? " note, " : " notes, ") + length;
}

std::string saved_summary(const char* name, long notes, long ticks, int tempo) {
    return std::string(name) + " saved: " + piece_summary(notes, ticks, tempo);
}

long note_count() {
    long notes = 0;
    for (const interp::MidiNoteList& list : interp::midinotelist)
        for (const interp::MidiEventNode* node = list.first; node != nullptr;
             node = interp::next_event(node))
            if ((node->status & 0xF0) == 0x90) ++notes;
    return notes;
}

}  // namespace follow
