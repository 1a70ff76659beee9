// The lists are taken apart into whole notes, the notes moved, and the lists built again
// from their events in time order. A note keeps its length unless the next note of its key
// then starts inside it; a note off at the time of the next note on of its key goes first.
#include "interp/humanize.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "interp/event_list.h"
#include "interp/pass.h"
#include "interp/piece_notes.h"

namespace interp {

namespace {

// SplitMix64: small, fast and fully determined by its seed, and no other part of the
// program draws from it.
struct TouchGenerator {
    uint64_t state;
    uint64_t next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // From -most to most, every value as likely.
    int64_t spread(int most) {
        return static_cast<int64_t>(next() % (2 * static_cast<uint64_t>(most) + 1)) - most;
    }
};

// One event of a rebuilt list; sorted by time, then phase, then the note's place.
struct TimedEvent {
    Ticks time;
    int phase;  // 0: a note off of a note begun earlier, 1: a note on, 2: a note off of a
                // note of no length (after its own note on)
    uint32_t order;
    bool on;
    const PieceNote* note;
};

}  // namespace

// Keeps every note of one key after the one before it and ends each at the latest where the
// next begins. Notes that began together still do; notes that began apart stay a tick
// apart at least.
static void separate_key(std::vector<PieceNote*>& notes, const std::vector<Ticks>& made_start) {
    for (size_t i = 1; i < notes.size(); ++i) {
        PieceNote& before = *notes[i - 1];
        PieceNote& note = *notes[i];
        if (made_start[i] == made_start[i - 1]) {
            const Ticks length = note.end - note.start;
            note.start = before.start;
            note.end = note.start + length;
        } else if (note.start <= before.start) {
            const Ticks length = note.end - note.start;
            note.start = before.start + 1;
            note.end = note.start + length;
        }
    }
    // Every note that sounds into the next start of its key ends there.
    for (size_t i = 0; i + 1 < notes.size(); ++i) {
        size_t next = i + 1;
        while (next < notes.size() && made_start[next] == made_start[i]) ++next;
        if (next < notes.size() && notes[i]->end > notes[next]->start)
            notes[i]->end = notes[next]->start;
    }
}

static void rebuild_list(int index, const std::vector<PieceNote>& notes) {
    std::vector<TimedEvent> events;
    events.reserve(2 * notes.size());
    for (const PieceNote& note : notes) {
        events.push_back({note.start, 1, note.order, true, &note});
        events.push_back({note.end, note.end == note.start ? 2 : 0, note.order, false, &note});
    }
    std::sort(events.begin(), events.end(), [](const TimedEvent& a, const TimedEvent& b) {
        if (a.time != b.time) return a.time < b.time;
        if (a.phase != b.phase) return a.phase < b.phase;
        return a.order < b.order;
    });
    MidiNoteList& list = midinotelist[index];
    for (const TimedEvent& event : events) {
        MidiEventNode* node = new_event_node();
        const PieceNote& note = *event.note;
        node->status = static_cast<uint8_t>((event.on ? 0x90 : 0x80) | list.channel);
        node->data1 = note.key;
        node->data2 = event.on ? note.velocity : 0;
        node->program = event.on ? note.carried : kNoCarriedProgram;
        insert_event(list, node, event.time);
    }
}

void humanize_notes(const HumanTouch& touch, int tempo, uint32_t seed, Ticks* total_time) {
    if (touch.time_ms <= 0 && touch.velocity <= 0) return;
    TouchGenerator generator{0x51A7E5EEDull ^ (static_cast<uint64_t>(seed) << 16)};
    // Ticks per microsecond move: the draws are in microseconds, so that a small touch at
    // a slow tempo still moves notes by a fraction of a tick rounded, not by nothing.
    const double ticks_per_microsecond =
        static_cast<double>(tempo) * TICKS_PER_QUARTER / 60000000.0;
    const int most_microseconds = std::max(touch.time_ms, 0) * 1000;
    std::vector<PieceNote> lists[kChannelCount];
    Ticks latest = 0;
    for (int index = 0; index < kChannelCount; ++index) {
        std::vector<PieceNote>& notes = lists[index];
        list_notes(index, &notes);
        std::vector<Ticks> made_start(notes.size());
        for (size_t i = 0; i < notes.size(); ++i) {
            PieceNote& note = notes[i];
            made_start[i] = note.start;
            // Both draws for every note, so that one amount never changes the other's notes.
            const int64_t move = std::llround(
                static_cast<double>(generator.spread(most_microseconds)) * ticks_per_microsecond);
            const int64_t velocity_move = generator.spread(std::max(touch.velocity, 0));
            const Ticks length = note.end - note.start;
            const int64_t start = static_cast<int64_t>(note.start) + move;
            note.start = start > 0 ? static_cast<Ticks>(start) : 0;
            note.end = note.start + length;
            note.velocity = static_cast<uint8_t>(
                std::clamp<int64_t>(static_cast<int64_t>(note.velocity) + velocity_move, 1, 127));
        }
        // Per key, in the order the notes were made.
        std::vector<size_t> by_key(notes.size());
        for (size_t i = 0; i < by_key.size(); ++i) by_key[i] = i;
        std::stable_sort(by_key.begin(), by_key.end(), [&](size_t a, size_t b) {
            if (notes[a].key != notes[b].key) return notes[a].key < notes[b].key;
            return made_start[a] < made_start[b];
        });
        for (size_t i = 0; i < by_key.size();) {
            size_t j = i;
            std::vector<PieceNote*> key_notes;
            std::vector<Ticks> key_starts;
            for (; j < by_key.size() && notes[by_key[j]].key == notes[by_key[i]].key; ++j) {
                key_notes.push_back(&notes[by_key[j]]);
                key_starts.push_back(made_start[by_key[j]]);
            }
            separate_key(key_notes, key_starts);
            i = j;
        }
        for (const PieceNote& note : notes) latest = std::max(latest, note.end);
    }
    free_all_lists();
    for (int index = 0; index < kChannelCount; ++index) rebuild_list(index, lists[index]);
    *total_time = std::max(*total_time, latest);
}

}  // namespace interp
