// A part's notes are cut at every start, end and bar line: between two cuts the notes
// that sound form one chord (or a rest), and a note that goes on past a cut is tied to
// itself. That keeps every part in one voice, which every notation program reads, at the
// price of more ties where voices overlap.
#include "score/score_musicxml.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include "base/safe_file.h"
#include "base/version.h"
#include "interp/event_list.h"
#include "interp/piece_notes.h"
#include "score/gm_program_names.h"
#include "score/score_zip.h"

namespace score {

namespace {

constexpr int kDivisions = interp::TICKS_PER_QUARTER;  // MusicXML divisions: a tick each
constexpr int kWholeTicks = 4 * kDivisions;
constexpr int kFinestTicks = kWholeTicks / 128;  // a 128th note
constexpr int kPercussionChannel = 9;

// A note on the grid: ticks from the start of the piece.
struct GridNote {
    long long start;
    long long end;
    int key;
};

struct Part {
    int channel;  // 0 to 15
    int program;  // the program of the part's name
    std::vector<GridNote> notes;
};

// A note value: its length in ticks, its type and whether it is dotted.
struct NoteValue {
    int ticks;
    const char* type;
    bool dotted;
};

const NoteValue kValues[] = {
    {384, "whole", false},  {288, "half", true},  {192, "half", false},  {144, "quarter", true},
    {96, "quarter", false}, {72, "eighth", true}, {48, "eighth", false}, {36, "16th", true},
    {24, "16th", false},    {18, "32nd", true},   {12, "32nd", false},   {9, "64th", true},
    {6, "64th", false},     {3, "128th", false},
};

// The spelling of a pitch class: step letter and alteration.
struct Spelling {
    char step;
    int alter;
};

const Spelling kSharps[12] = {{'C', 0}, {'C', 1}, {'D', 0}, {'D', 1}, {'E', 0}, {'F', 0},
                              {'F', 1}, {'G', 0}, {'G', 1}, {'A', 0}, {'A', 1}, {'B', 0}};
const Spelling kFlats[12] = {{'C', 0},  {'D', -1}, {'D', 0},  {'E', -1}, {'E', 0},  {'F', 0},
                             {'G', -1}, {'G', 0},  {'A', -1}, {'A', 0},  {'B', -1}, {'B', 0}};

}  // namespace

bool grid_allowed(int grid) {
    return grid == 0 || (grid >= 1 && grid <= 128 && (grid & (grid - 1)) == 0);
}

bool read_meter(const char* text, ScoreOptions* options) {
    int beats = 0, beat_type = 0, used = 0;
    if (std::sscanf(text, "%d/%d%n", &beats, &beat_type, &used) != 2 || text[used] != '\0' ||
        beats < 1 || beats > 64)
        return false;
    if (beat_type != 1 && beat_type != 2 && beat_type != 4 && beat_type != 8 && beat_type != 16)
        return false;
    options->beats = beats;
    options->beat_type = beat_type;
    return true;
}

static long long snap(long long ticks, int step) {
    return (ticks + step / 2) / step * step;
}

// The notes of every list on the grid, in parts; a list's passes follow each other as in
// its MIDI track, each starting where the list's last event lies.
static std::vector<Part> gather_parts(const ScoreOptions& options) {
    const int step = options.grid == 0 ? kFinestTicks : kWholeTicks / options.grid;
    std::vector<Part> parts;
    for (int index = 0; index < interp::kChannelCount; ++index) {
        if (!interp::list_enabled(index)) continue;
        std::vector<interp::PieceNote> notes;
        interp::list_notes(index, &notes);
        if (notes.empty()) continue;
        const long long pass_ticks = static_cast<long long>(interp::midinotelist[index].last_time);
        std::map<int, size_t> part_of_program;  // with the split: the part of each program
        const size_t first_part = parts.size();
        for (int pass = 0; pass < options.loop_count; ++pass) {
            for (const interp::PieceNote& note : notes) {
                const int program = options.split_by_program ? note.program : -1;
                auto found = part_of_program.find(program);
                if (found == part_of_program.end()) {
                    found = part_of_program.emplace(program, parts.size()).first;
                    parts.push_back(Part{index, note.program, {}});
                }
                const long long offset = pass * pass_ticks;
                long long start = snap(static_cast<long long>(note.start) + offset, step);
                long long end = snap(static_cast<long long>(note.end) + offset, step);
                if (end <= start) end = start + step;  // every note keeps a grid step
                parts[found->second].notes.push_back(GridNote{start, end, note.key});
            }
        }
        // The split's parts of one list in the order of their programs, as its tracks.
        std::sort(parts.begin() + static_cast<long>(first_part), parts.end(),
                  [](const Part& a, const Part& b) { return a.program < b.program; });
    }
    // A note that sounds on into the next start of its key ends there: a score cannot tie
    // a key into itself.
    for (Part& part : parts) {
        std::stable_sort(part.notes.begin(), part.notes.end(),
                         [](const GridNote& a, const GridNote& b) {
                             return a.key != b.key ? a.key < b.key : a.start < b.start;
                         });
        for (size_t i = 0; i + 1 < part.notes.size(); ++i) {
            GridNote& note = part.notes[i];
            size_t next = i + 1;
            while (next < part.notes.size() && part.notes[next].key == note.key &&
                   part.notes[next].start == note.start)
                ++next;
            if (next < part.notes.size() && part.notes[next].key == note.key &&
                note.end > part.notes[next].start)
                note.end = part.notes[next].start;
        }
        std::stable_sort(part.notes.begin(), part.notes.end(),
                         [](const GridNote& a, const GridNote& b) { return a.start < b.start; });
    }
    return parts;
}

// The major key, from 5 flats to 5 sharps, whose scale holds the most of the notes: the
// scale in use shows in the pitch classes it lets through. Ties go to fewer accidentals.
static int key_fifths(const std::vector<Part>& parts) {
    long long count[12] = {};
    for (const Part& part : parts)
        for (const GridNote& note : part.notes) ++count[note.key % 12];
    static const int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};
    int best = 0;
    long long best_count = -1;
    for (int distance = 0; distance <= 5; ++distance) {
        for (int sign : {1, -1}) {
            const int fifths = sign * distance;
            const int tonic = ((7 * fifths) % 12 + 12) % 12;
            long long held = 0;
            for (int degree : kMajor) held += count[(tonic + degree) % 12];
            if (held > best_count) {
                best_count = held;
                best = fifths;
            }
            if (distance == 0) break;
        }
    }
    return best;
}

static void append_escaped(std::string& out, const std::string& text) {
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                // Control characters have no place in XML 1.0.
                if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') out += c;
        }
    }
}

static void append_int(std::string& out, long long value) {
    out += std::to_string(value);
}

static void append_part_list(std::string& out, const std::vector<Part>& parts) {
    out += "  <part-list>\n";
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::string id = "P" + std::to_string(i + 1);
        const std::string name = parts[i].channel == kPercussionChannel
                                     ? std::string("Percussion")
                                     : gm_program_name(parts[i].program);
        out += "    <score-part id=\"" + id + "\">\n      <part-name>";
        append_escaped(out, name);
        out += "</part-name>\n      <score-instrument id=\"" + id + "-I1\">\n";
        out += "        <instrument-name>";
        append_escaped(out, name);
        out += "</instrument-name>\n      </score-instrument>\n";
        out += "      <midi-instrument id=\"" + id + "-I1\">\n        <midi-channel>";
        append_int(out, parts[i].channel + 1);
        out += "</midi-channel>\n        <midi-program>";
        append_int(out, std::min(parts[i].program, 127) + 1);
        out += "</midi-program>\n      </midi-instrument>\n    </score-part>\n";
    }
    out += "  </part-list>\n";
}

static void append_attributes(std::string& out, const ScoreOptions& options, int fifths,
                              const Part& part) {
    long long sum = 0;
    for (const GridNote& note : part.notes) sum += note.key;
    const bool treble =
        part.notes.empty() || sum >= 60LL * static_cast<long long>(part.notes.size());
    out += "      <attributes>\n        <divisions>";
    append_int(out, kDivisions);
    out += "</divisions>\n        <key><fifths>";
    append_int(out, fifths);
    out += "</fifths></key>\n        <time><beats>";
    append_int(out, options.beats);
    out += "</beats><beat-type>";
    append_int(out, options.beat_type);
    out += "</beat-type></time>\n";
    out += treble ? "        <clef><sign>G</sign><line>2</line></clef>\n"
                  : "        <clef><sign>F</sign><line>4</line></clef>\n";
    out += "      </attributes>\n";
}

static void append_tempo(std::string& out, int tempo) {
    out += "      <direction placement=\"above\">\n        <direction-type>\n";
    out += "          <metronome><beat-unit>quarter</beat-unit><per-minute>";
    append_int(out, tempo);
    out += "</per-minute></metronome>\n        </direction-type>\n        <sound tempo=\"";
    append_int(out, tempo);
    out += "\"/>\n      </direction>\n";
}

// One note or rest element of the value at position (ticks) of length value.ticks; note
// null for a rest. chord: a further note of a chord. tied_before / tied_after: the note
// sounds before / after this element.
static void append_note(std::string& out, const GridNote* note, const Spelling* spelling,
                        const NoteValue& value, bool chord, bool tied_before, bool tied_after) {
    out += "      <note>\n";
    if (chord) out += "        <chord/>\n";
    if (note == nullptr) {
        out += "        <rest/>\n";
    } else {
        const Spelling& s = spelling[note->key % 12];
        out += "        <pitch><step>";
        out += s.step;
        out += "</step>";
        if (s.alter != 0) {
            out += "<alter>";
            append_int(out, s.alter);
            out += "</alter>";
        }
        out += "<octave>";
        append_int(out, note->key / 12 - 1);
        out += "</octave></pitch>\n";
    }
    out += "        <duration>";
    append_int(out, value.ticks);
    out += "</duration>\n";
    if (tied_before) out += "        <tie type=\"stop\"/>\n";
    if (tied_after) out += "        <tie type=\"start\"/>\n";
    out += "        <voice>1</voice>\n        <type>";
    out += value.type;
    out += "</type>\n";
    if (value.dotted) out += "        <dot/>\n";
    if (tied_before || tied_after) {
        out += "        <notations>";
        if (tied_before) out += "<tied type=\"stop\"/>";
        if (tied_after) out += "<tied type=\"start\"/>";
        out += "</notations>\n";
    }
    out += "      </note>\n";
}

// The stretch [from, to) of one measure: the notes that sound over all of it (a chord,
// lowest key first) or a rest, in note values from the longest down.
static void append_stretch(std::string& out, std::vector<const GridNote*>& sounding,
                           const Spelling* spelling, long long from, long long to) {
    std::sort(sounding.begin(), sounding.end(),
              [](const GridNote* a, const GridNote* b) { return a->key < b->key; });
    long long at = from;
    while (at < to) {
        const NoteValue* value = &kValues[0];
        while (value->ticks > to - at) ++value;
        if (sounding.empty()) {
            append_note(out, nullptr, spelling, *value, false, false, false);
        } else {
            for (size_t i = 0; i < sounding.size(); ++i)
                append_note(out, sounding[i], spelling, *value, i > 0,
                            sounding[i]->start<at, sounding[i]->end> at + value->ticks);
        }
        at += value->ticks;
    }
}

static void append_part(std::string& out, const Part& part, size_t number,
                        const ScoreOptions& options, int fifths, long long measures) {
    const long long measure_ticks =
        static_cast<long long>(options.beats) * kWholeTicks / options.beat_type;
    const Spelling* spelling = fifths >= 0 ? kSharps : kFlats;
    // Every place a stretch ends: starts, ends and bar lines.
    std::vector<long long> cuts;
    cuts.reserve(2 * part.notes.size() + static_cast<size_t>(measures) + 1);
    for (const GridNote& note : part.notes) {
        cuts.push_back(note.start);
        cuts.push_back(note.end);
    }
    for (long long m = 0; m <= measures; ++m) cuts.push_back(m * measure_ticks);
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());

    out += "  <part id=\"P" + std::to_string(number) + "\">\n";
    std::vector<const GridNote*> active;
    std::vector<const GridNote*> sounding;
    size_t next_note = 0;
    long long measure = 0;
    for (size_t c = 0; c + 1 < cuts.size(); ++c) {
        const long long from = cuts[c], to = cuts[c + 1];
        if (from % measure_ticks == 0) {
            measure = from / measure_ticks;
            if (measure > 0) out += "    </measure>\n";
            out += "    <measure number=\"" + std::to_string(measure + 1) + "\">\n";
            if (measure == 0) {
                append_attributes(out, options, fifths, part);
                if (number == 1) append_tempo(out, options.tempo);
            }
        }
        while (next_note < part.notes.size() && part.notes[next_note].start <= from)
            active.push_back(&part.notes[next_note++]);
        active.erase(std::remove_if(active.begin(), active.end(),
                                    [&](const GridNote* n) { return n->end <= from; }),
                     active.end());
        sounding.assign(active.begin(), active.end());
        if (sounding.empty() && from % measure_ticks == 0 && to - from == measure_ticks) {
            // An empty measure: one whole-measure rest, whatever the time signature.
            out += "      <note>\n        <rest measure=\"yes\"/>\n        <duration>";
            append_int(out, measure_ticks);
            out += "</duration>\n        <voice>1</voice>\n      </note>\n";
            continue;
        }
        append_stretch(out, sounding, spelling, from, to);
    }
    out += "    </measure>\n  </part>\n";
}

std::string musicxml_text(const ScoreOptions& options) {
    const std::vector<Part> parts = gather_parts(options);
    const int fifths = key_fifths(parts);
    const long long measure_ticks =
        static_cast<long long>(options.beats) * kWholeTicks / options.beat_type;
    long long end = 0;
    for (const Part& part : parts)
        for (const GridNote& note : part.notes) end = std::max(end, note.end);
    const long long measures = std::max(1LL, (end + measure_ticks - 1) / measure_ticks);

    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
        "<!DOCTYPE score-partwise PUBLIC \"-//Recordare//DTD MusicXML 4.0 Partwise//EN\" "
        "\"http://www.musicxml.org/dtds/partwise.dtd\">\n"
        "<score-partwise version=\"4.0\">\n";
    if (!options.title.empty()) {
        out += "  <work>\n    <work-title>";
        append_escaped(out, options.title);
        out += "</work-title>\n  </work>\n";
    }
    out += "  <identification>\n    <encoding>\n      <software>Quarv ";
    out += base::kVersion;
    out += "</software>\n    </encoding>\n  </identification>\n";
    append_part_list(out, parts);
    for (size_t i = 0; i < parts.size(); ++i)
        append_part(out, parts[i], i + 1, options, fifths, measures);
    out += "</score-partwise>\n";
    return out;
}

static bool ends_with(const char* text, const char* end) {
    const size_t n = std::strlen(text), m = std::strlen(end);
    return n >= m && strcasecmp(text + n - m, end) == 0;
}

int write_musicxml(const char* path, const ScoreOptions& options, std::string* error) {
    const std::string text = musicxml_text(options);
    std::string bytes = ends_with(path, ".mxl") ? mxl_container(text, "score.musicxml") : text;
    base::SafeSave save;
    if (base::begin_save(save, path) != 0) {
        *error = base::write_error_text(path, save.error);
        return -1;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), save.stream) == bytes.size();
    if (base::end_save(save, written ? 0 : -1) != 0) {
        *error = base::write_error_text(path, save.error);
        return -1;
    }
    return 0;
}

}  // namespace score
