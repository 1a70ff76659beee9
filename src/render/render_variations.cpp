// Each variation is a child process that runs the same pipeline as a single render with
// -s SEED, from the same fresh state, so its files are the ones that run would write.
// A child leaves its figures in a small row file and its drawing as a thumbnail file
// beside its outputs; the parent reads both as each child ends and gathers the rows into
// index.csv and the thumbnails into the contact sheet.
#include "render/render_variations.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/clock_seed.h"
#include "base/report.h"
#include "base/result.h"
#include "base/safe_file.h"
#include "draw/backend/contact_sheet.h"
#include "draw/backend/picture.h"
#include "midi/midi_file_summary.h"
#include "render/render_pictures.h"
#include "render/render_pipeline.h"
#include "render/render_progress.h"
#include "rules/file_names.h"
#include "rules/rule_reader.h"
#include "rules/rule_set.h"

namespace render {

namespace {

// What one variation made: a row of index.csv.
struct Row {
    uint32_t seed = 0;
    bool done = false;  // the child ended and left its row
    long symbols = 0;
    long segments = 0;
    long notes = 0;
    double seconds = 0.0;
    int lowest = -1, highest = -1;
    int channels = 0;
    bool failed = false;
    std::string status;         // "ok", or what went wrong
    draw::Thumbnail thumbnail;  // for the contact sheet, read as the child ends
};

// Ctrl-C, a termination (timeout and service managers send SIGTERM) and a hangup all stop
// the batch the same way: the running variations are stopped and removed, the finished
// ones and their index kept. The signal that came, 0 while none.
// The contact sheet shows at most this many variations, the first of the run: 100,000
// thumbnails would make a sheet of gigabytes (and keep as much in memory meanwhile).
constexpr size_t kMostSheetCells = 1000;

volatile std::sig_atomic_t interrupted = 0;
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

void on_interrupt(int signal_number) {
    interrupted = signal_number;
}

bool stop_signal(int signal_number) {
    for (int s : kStopSignals)
        if (s == signal_number) return true;
    return false;
}

// The child's state: what its hooks need.
PictureOutputs child_pictures;
// Tells a picture the user wants from one made only for the contact sheet; only failure of the
// former fails the variation.
bool child_picture_asked = false;
long child_segments = 0;
std::string child_messages;
std::string child_row_path;

// Several messages become one status text, joined by " / ", because a variation has a single
// status field.
void collect_message(const char* text) {
    if (!child_messages.empty()) child_messages += " / ";
    child_messages += text;
}

std::string name_of(const std::string& rule_file) {
    std::string name = rules::name_part(rule_file.c_str());
    const size_t dot = name.rfind('.');
    // Only the last extension goes, and a leading dot is kept: "fern.a.txt" gives "fern.a", while
    // ".fern" stays whole.
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    return name;
}

}  // namespace

bool variation_picture_format(const std::string& text) {
    for (const char* format : {"png", "bmp", "pcx", "tga", "svg"})
        if (text == format) return true;
    return false;
}

struct Batch {
    RenderOptions options;
    std::string name;  // the rule file's name without its extension
    bool quiet = false;

    std::string stem(uint32_t seed) const {
        return options.out_dir + "/" + name + "-" + std::to_string(seed);
    }
    std::string file_name(uint32_t seed, const char* extension) const {
        return name + "-" + std::to_string(seed) + extension;
    }
    std::string hidden(uint32_t seed, const char* what) const {
        return options.out_dir + "/." + name + "-" + std::to_string(seed) + what;
    }
    // The bitmap picture asked for, or none.
    std::string bitmap(uint32_t seed) const {
        const std::string& format = options.picture;
        return !format.empty() && format != "svg" ? stem(seed) + "." + format : "";
    }
    std::string thumbnail(uint32_t seed) const { return hidden(seed, ".thumb"); }
};

// One line of tab-separated fields in the order read_row expects. The status goes last because it
// may contain spaces, and %.17g keeps the seconds exact. If the file can't be opened, the parent
// finds no row and lists the variation as failed.
static void write_row(const std::string& path, const Row& row) {
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr) return;
    std::fprintf(file, "%ld\t%ld\t%ld\t%.17g\t%d\t%d\t%d\t%d\t%s\n", row.symbols, row.segments,
                 row.notes, row.seconds, row.lowest, row.highest, row.channels, row.failed ? 1 : 0,
                 row.status.c_str());
    std::fclose(file);
}

static bool read_row(const std::string& path, Row* row) {
    std::ifstream in(path);
    std::string line;
    if (!std::getline(in, line)) return false;
    std::istringstream fields(line);
    int failed = 0;
    fields >> row->symbols >> row->segments >> row->notes >> row->seconds >> row->lowest >>
        row->highest >> row->channels >> failed;
    // On false some fields may already have been changed; the caller then sets failed and status
    // itself.
    if (!fields) return false;
    row->failed = failed != 0;
    std::getline(fields >> std::ws, row->status);
    return true;
}

// The fatal hook: the row tells what ended the child, then fatal_error exits.
static void fatal_in_child(const char* text) {
    // Counts keep their defaults here, since the render did not get to its end; the status holds
    // earlier messages followed by the fatal one.
    collect_message(text);
    Row row;
    row.failed = true;
    row.status = child_messages;
    write_row(child_row_path, row);
}

static int child_note_pass(const RenderOptions&, interp::NotePass& notes, int* pass_result) {
    std::string error;
    const int result =
        note_pass_with_pictures(child_pictures, notes, pass_result, &child_segments, &error);
    // The sheet's own picture costs nothing when it cannot be made.
    if (result != 0 && child_picture_asked) {
        base::report_message(error.c_str());
        return -1;
    }
    return 0;
}

// In the child: the render of one seed, then its row; returns the exit status.
static int render_child(const Batch& batch, uint32_t seed) {
    for (int s : kStopSignals) std::signal(s, SIG_DFL);
    RenderOptions o = batch.options;
    o.variations = 0;
    o.seed_given = true;
    o.seed = seed;
    o.quiet = true;
    o.midi_file = batch.stem(seed) + ".mid";
    o.wav = o.wav.empty() ? "" : batch.stem(seed) + ".wav";
    child_picture_asked = !o.picture.empty();
    child_pictures = PictureOutputs();
    child_pictures.plane = o.plane;
    child_pictures.size = o.picture_size;
    child_pictures.scale = o.picture_scale;
    child_pictures.bitmap = batch.bitmap(seed);
    child_pictures.thumbnail = batch.thumbnail(seed);
    if (o.picture == "svg") child_pictures.svg = batch.stem(seed) + ".svg";
    o.picture = "-";  // any text: the pipeline then hands the note pass to the hook
    child_row_path = batch.hidden(seed, ".row");
    base::set_message_hook(collect_message);
    base::set_fatal_hook(fatal_in_child);
    RenderTimings timings{};
    RenderExtras extras{child_note_pass};
    const int status = render(o, nullptr, &timings, &extras);

    Row row;
    row.symbols = timings.production_length;
    row.segments = child_segments;
    row.failed = status != 0;
    if (status == 0) {
        midi::MidiFileSummary summary;
        std::string error;
        if (midi::summarize_midi_file(o.midi_file.c_str(), &summary, &error) == 0) {
            row.notes = summary.notes;
            row.seconds = summary.seconds;
            row.lowest = summary.lowest;
            row.highest = summary.highest;
            row.channels = midi::channel_count(summary.channels);
        }
        row.status = child_messages.empty() ? "ok" : "ok (" + child_messages + ")";
    } else {
        row.status = child_messages.empty() ? "failed" : child_messages;
    }
    write_row(child_row_path, row);
    return status;
}

// Fields with a comma, quote or newline are put in quotes and inner quotes doubled: a "b" becomes
// "a ""b""". Other text is unchanged.
static std::string csv_field(const std::string& text) {
    if (text.find_first_of(",\"\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

// A row a variation, in the batch's order, which is the seeds' numeric order (S, S+1,
// ...); the file column names each MIDI file (empty for a failed variation, which has
// none), since a listing of the folder sorts them by text (stochastic-10.mid before
// stochastic-2.mid).
static base::Result write_index(const Batch& batch, const std::string& path,
                                const std::vector<Row>& rows) {
    base::SafeSave save;
    if (base::begin_save(save, path.c_str()) != 0)
        return base::failure(base::write_error_text(path.c_str(), save.error));
    std::FILE* file = save.stream;
    std::fprintf(file, "seed,symbols,segments,notes,seconds,lowest,highest,channels,status,file\n");
    for (const Row& row : rows) {
        if (!row.done) continue;
        std::fprintf(file, "%u,%ld,%ld,%ld,%.2f,", row.seed, row.symbols, row.segments, row.notes,
                     row.seconds);
        if (row.lowest >= 0)
            std::fprintf(file, "%d,%d,", row.lowest, row.highest);
        else
            std::fprintf(file, ",,");
        std::fprintf(file, "%d,%s,%s\n", row.channels, csv_field(row.status).c_str(),
                     row.failed ? "" : csv_field(batch.file_name(row.seed, ".mid")).c_str());
    }
    if (base::end_save(save, 0) != 0)
        return base::failure(base::write_error_text(path.c_str(), save.error));
    return base::success();
}

static int write_sheet(const Batch& batch, const std::vector<Row>& rows) {
    std::vector<draw::SheetEntry> entries;
    for (size_t i = 0; i < rows.size() && i < kMostSheetCells; ++i) {
        const Row& row = rows[i];
        if (!row.done) continue;
        draw::SheetEntry entry;
        entry.thumbnail = row.thumbnail;
        entry.label = "seed " + std::to_string(row.seed);
        entry.detail = row.failed ? "failed" : std::to_string(row.notes) + " notes";
        entry.failed = row.failed;
        entries.push_back(entry);
    }
    const std::string path = batch.options.out_dir + "/sheet.png";
    const base::Result saved = draw::save_contact_sheet(path.c_str(), entries);
    if (saved.ok) return 0;
    base::report_message(saved.message.c_str());
    return -1;
}

// Stochastic rules (a probability before the "=") and random turns ("~") make each
// seed another piece; without them every variation is the same unless mutated.
static bool rules_use_seed(const rules::RuleSet& set) {
    if (set.axiom.find('~') != std::string::npos) return true;
    for (const std::string& rule : set.rules) {
        const size_t equals = rule.find('=');
        // With no "=" the position is npos and substr takes the whole rule. "A(0.5)=F" counts as
        // stochastic, but "A=F(2)" does not, as its bracket comes after the sign.
        if (rule.substr(0, equals).find('(') != std::string::npos) return true;
        if (equals != std::string::npos && rule.find('~', equals) != std::string::npos) return true;
    }
    return false;
}

static void show_progress(const Batch& batch, int done, int total, int failed) {
    if (batch.quiet || !isatty(STDERR_FILENO)) return;
    // The counts only grow, so a new text is never shorter than the one it overwrites and needs no
    // padding.
    std::fprintf(stderr, "\r%d/%d done, %d failed", done, total, failed);
    std::fflush(stderr);
}

// The files of a variation that did not finish: Ctrl-C may have cut them short.
static void remove_unfinished(const Batch& batch, uint32_t seed) {
    for (const char* extension : {".mid", ".png", ".bmp", ".pcx", ".tga", ".svg", ".wav"})
        std::remove((batch.stem(seed) + extension).c_str());
    std::remove(batch.hidden(seed, ".row").c_str());
    std::remove(batch.thumbnail(seed).c_str());
}

int render_variations(const RenderOptions& options) {
    Batch batch;
    batch.options = options;
    batch.name = name_of(options.rule_file);
    batch.quiet = options.quiet;

    if (mkdir(options.out_dir.c_str(), 0777) != 0 && errno != EEXIST) {
        std::string text = "Can't make the folder " + options.out_dir + ": " + std::strerror(errno);
        base::report_message(text.c_str());
        return 1;
    }
    char path[rules::kFileNameSize];
    std::snprintf(path, sizeof path, "%s", options.rule_file.c_str());
    if (rules::load_rule_file(rules::rule_set, path) != 0) return 1;
    if (options.mutations == 0 && !rules_use_seed(rules::rule_set))
        base::report_message(
            "Warning: the rules use no random numbers (no stochastic rule, no ~): all variations "
            "will be the same. --mutate N varies them.");

    const uint32_t first_seed = options.seed_given ? options.seed : base::clock_seed();
    if (!options.quiet) std::fprintf(stderr, "Seed: %u\n", first_seed);
    const int first = options.first;
    const int last = options.count < 0 ? options.variations
                                       : std::min(options.variations, first + options.count);
    long processors = sysconf(_SC_NPROCESSORS_ONLN);
    const int jobs = options.jobs > 0 ? options.jobs : static_cast<int>(std::max(1L, processors));

    struct sigaction action {};
    action.sa_handler = on_interrupt;
    sigemptyset(&action.sa_mask);
    for (int s : kStopSignals) sigaction(s, &action, nullptr);

    std::vector<Row> rows(static_cast<size_t>(last - first));
    if (rows.size() > kMostSheetCells) {
        char text[160];
        std::snprintf(text, sizeof text,
                      "Note: sheet.png shows the first %zu of the %zu variations; index.csv "
                      "lists them all.",
                      kMostSheetCells, rows.size());
        base::report_message(text);
    }
    std::vector<pid_t> pids(rows.size(), 0);
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i].seed = first_seed + static_cast<uint32_t>(first + static_cast<int>(i));
    std::fflush(nullptr);
    size_t next = 0;
    int running = 0, done = 0, failed = 0;
    bool forwarded = false;
    bool library_started = false;
    while (next < rows.size() || running > 0) {
        while (running < jobs && next < rows.size() && !interrupted) {
            const pid_t pid = fork();
            if (pid == 0) _exit(render_child(batch, rows[next].seed));
            if (pid < 0) {
                rows[next].done = true;
                rows[next].failed = true;
                rows[next].status = std::string("Can't start a process: ") + std::strerror(errno);
                ++failed;
                ++done;
            } else {
                pids[next] = pid;
                ++running;
            }
            ++next;
        }
        // The picture library starts once the first variations run, which start their own:
        // every later one inherits it instead. A failure here comes again when the sheet
        // is saved, and is told then.
        if (!library_started) {
            draw::start_picture_library();
            library_started = true;
        }
        if (running == 0) break;
        // A signal sent to this process alone (Ctrl-C reaches the whole group) stops the
        // running variations as well, once.
        if (interrupted != 0 && !forwarded) {
            for (pid_t child : pids)
                if (child > 0) kill(child, SIGINT);
            forwarded = true;
        }
        int status = 0;
        const pid_t pid = waitpid(-1, &status, 0);
        if (pid < 0) {
            if (errno == EINTR) continue;
            break;
        }
        const size_t i =
            static_cast<size_t>(std::find(pids.begin(), pids.end(), pid) - pids.begin());
        if (i >= rows.size()) continue;
        --running;
        pids[i] = 0;
        Row& row = rows[i];
        if (WIFSIGNALED(status) && stop_signal(WTERMSIG(status))) {
            remove_unfinished(batch, row.seed);
            continue;
        }
        row.done = true;
        if (!read_row(batch.hidden(row.seed, ".row"), &row)) {
            row.failed = true;
            row.status = WIFSIGNALED(status)
                             ? std::string("ended by signal ") + std::to_string(WTERMSIG(status))
                             : "ended without a result";
        }
        std::remove(batch.hidden(row.seed, ".row").c_str());
        // The thumbnail is read now, while later variations still render.
        if (i < kMostSheetCells)
            draw::load_thumbnail(batch.thumbnail(row.seed).c_str(), &row.thumbnail);
        std::remove(batch.thumbnail(row.seed).c_str());
        if (row.failed) ++failed;
        ++done;
        show_progress(batch, done, static_cast<int>(rows.size()), failed);
    }
    if (!batch.quiet && isatty(STDERR_FILENO)) std::fprintf(stderr, "\n");

    int exit_status = failed > 0 ? 1 : 0;
    const std::string index = options.out_dir + "/index.csv";
    const base::Result indexed = write_index(batch, index, rows);
    if (!indexed.ok) {
        base::report_message(indexed.message.c_str());
        exit_status = 1;
    }
    if (write_sheet(batch, rows) != 0) exit_status = 1;
    if (interrupted) {
        base::report_message("Stopped: the finished variations and their index are kept.");
        return 128 + interrupted;
    }
    if (!options.quiet) {
        std::fprintf(stderr, "%d variations in %s, %d failed\n", done, options.out_dir.c_str(),
                     failed);
    }
    return exit_status;
}

}  // namespace render
