// The player's schedule. Lists are merged by comparing each list's next event time
// (elapsed + the cursor's delta); ties keep the list that played last, then the lowest
// index, so chords come out in the order the lists were filled.
#include "midi/playback.h"

#include "midi/midi_codes.h"
#include "midi/tick_counter.h"

namespace midi {

using interp::MidiEventNode;
using interp::midinotelist;

// Merges the per-channel event lists into one time-ordered MIDI stream and sends it against a
// clock computed from the steady clock. A rewind puts the cursors at the list heads and picks the
// earliest event; an idle step then compares that event's time with tick_counter, sends it through
// sink and lets advance pick the next. A seek runs the same advance up to a target tick instead of
// the clock. next_list, next_node and next_time describe one chosen event and must change
// together, while each list's elapsed is the time its cursor's delta is added to.
TickClock tick_counter;

static constexpr int64_t kTimerUnitsPerSecond = 1193181;

// The time since base_time is scaled and cut to whole ticks: at period 6214, 500000 microseconds
// are 596590 timer units, so 96 ticks past base_tick. A period of 0 returns first, which also
// keeps the division from a zero divisor.
TickClock::operator int64_t() const {
    if (period == 0) return base_tick;
    const int64_t elapsed = std::chrono::duration_cast<std::chrono::microseconds>(
                                std::chrono::steady_clock::now() - base_time)
                                .count();
    return base_tick + elapsed * kTimerUnitsPerSecond / (period * int64_t{1000000});
}

TickClock& TickClock::operator=(int64_t tick) {
    base_tick = tick;
    base_time = std::chrono::steady_clock::now();
    return *this;
}

void run_tick_clock(long period) {
    // Reading the clock and assigning the result back makes the present tick the new base under
    // the old period. With the period changed first, all the time since base_time would be
    // recounted at the new rate and the tick would jump.
    tick_counter = static_cast<int64_t>(tick_counter);
    tick_counter.period = period;
}
Playback playback = {};

static constexpr int kPlayerPan = 67;  // the player's pan, a little right of centre

static void ignore_message(const uint8_t*, int) {}
static MessageSink sink = ignore_message;

void set_message_sink(MessageSink new_sink) {
    sink = new_sink != nullptr ? new_sink : ignore_message;
}

static void send(uint8_t status, uint8_t data1) {
    const uint8_t bytes[2] = {status, data1};
    sink(bytes, 2);
}

static void send(uint8_t status, uint8_t data1, uint8_t data2) {
    const uint8_t bytes[3] = {status, data1, data2};
    sink(bytes, 3);
}

static uint8_t status_on(uint8_t type, int ch) {
    return static_cast<uint8_t>(type | (ch & kChannelMask));
}

void send_program_change(int ch, int program) {
    send(status_on(kProgramChange, ch), static_cast<uint8_t>(program));
}
void send_pan(int ch, int value) {
    send(status_on(kControlChange, ch), kPanController, static_cast<uint8_t>(value));
}
void send_note_on(int ch, int key, int velocity) {
    send(status_on(kNoteOn, ch), static_cast<uint8_t>(key), static_cast<uint8_t>(velocity));
}
void send_note_off(int ch, int key) {
    send(status_on(kNoteOff, ch), static_cast<uint8_t>(key), 0);
}
void send_all_notes_off(int ch) {
    send(status_on(kControlChange, ch), kAllNotesOff, 0);
}

void silence_all_lists() {
    for (const interp::MidiNoteList& list : midinotelist) send_all_notes_off(list.channel);
}

void rewind_playback() {
    silence_all_lists();
    playback.next_node = nullptr;
    for (int i = 0; i < interp::kChannelCount; ++i) {
        interp::MidiNoteList& list = midinotelist[i];
        playback.cursor[i] = nullptr;
        playback.cursor_past_program[i] = false;
        if (!interp::list_enabled(i)) continue;
        if (list.first == nullptr) {
            // An empty list loses its enabled flag here, yet its channel still gets the pan below.
            list.flags &= static_cast<uint8_t>(~interp::kListEnabled);
        } else {
            playback.cursor[i] = list.first;
        }
        list.elapsed = 0;
        send_pan(list.channel, kPlayerPan);
        // The strict comparison keeps the lower index on a tie: heads at 0 in lists 2 and 5 select
        // list 2.
        if (list.first != nullptr &&
            (playback.next_node == nullptr || list.first->delta < playback.next_time)) {
            playback.next_list = i;
            playback.next_node = list.first;
            playback.next_time = list.first->delta;
        }
    }
    // The clock restarts after the messages above have gone out, so the time spent sending them
    // does not count.
    tick_counter = 0;
    playback.current_tick = 0;
    playback.playing = playback.next_node != nullptr;
}

// The event under list i's cursor, which must be on a node.
static interp::ListEvent cursor_event(int i) {
    const MidiEventNode& node = *playback.cursor[i];
    // A node that carries a program change is visited twice, first for the change and then, once
    // cursor_past_program is set, for its own event.
    return interp::carries_program(node) && !playback.cursor_past_program[i]
               ? interp::carried_event(node)
               : interp::own_event(node);
}

// The list's channel replaces the one in the event's status byte, and types other than these three
// are dropped.
static void send_event(const interp::ListEvent& event, int ch) {
    switch (event.status & kTypeMask) {
        case kNoteOn:
            send_note_on(ch, event.data1, event.data2);
            break;
        case kNoteOff:
            send_note_off(ch, event.data1);
            break;
        case kProgramChange:
            send_program_change(ch, event.data1);
            break;
        default:
            break;
    }
}

// Steps past the next event and selects the one after it. At the end of the advanced
// list an idle step puts next time at the piece's end; a seek keeps it where it was.
static void advance(bool seeking) {
    int played = playback.next_list;
    interp::MidiNoteList& list = midinotelist[played];
    MidiEventNode* node = playback.next_node;
    // The delta is added before the cursor or its flag moves, since cursor_event reads both.
    list.elapsed += cursor_event(played).delta;
    if (interp::carries_program(*node) && !playback.cursor_past_program[played]) {
        playback.cursor_past_program[played] = true;
    } else {
        playback.cursor[played] = interp::next_event(node);
        playback.cursor_past_program[played] = false;
    }
    // The advanced list is the first candidate, and another list must be strictly earlier to
    // replace it. When it has run out, next_node is null and the first live list found takes its
    // place whatever its time.
    playback.next_node = playback.cursor[played];
    if (playback.next_node != nullptr) {
        playback.next_time = list.elapsed + cursor_event(played).delta;
    } else if (!seeking) {
        playback.next_time = playback.length;
    }
    for (int i = 0; i < interp::kChannelCount; ++i) {
        if (i == played || !interp::list_enabled(i) || playback.cursor[i] == nullptr) continue;
        const interp::Ticks time = midinotelist[i].elapsed + cursor_event(i).delta;
        if (playback.next_node == nullptr || time < playback.next_time) {
            playback.next_list = i;
            playback.next_node = playback.cursor[i];
            playback.next_time = time;
        }
    }
}

// Sends the next event if its time has come: 1 when one went out, else 0.
static int send_if_due() {
    playback.current_tick = tick_counter;
    if (playback.next_node == nullptr ||
        playback.next_time > static_cast<interp::Ticks>(playback.current_tick))
        return 0;
    send_event(cursor_event(playback.next_list), midinotelist[playback.next_list].channel);
    advance(false);
    return 1;
}

int playback_idle_step() {
    if (playback.paused || !playback.playing) return 0;
    // The end is noticed one step after the last event went out, and that step sends nothing.
    if (playback.next_node == nullptr) {
        if (playback.loop) {
            rewind_playback();
        } else {
            playback.playing = false;
        }
        return 0;
    }
    int sent = send_if_due();
    if (playback.send_all_due) {
        while (sent > 0 && playback.next_node != nullptr && send_if_due() > 0) ++sent;
    }
    return sent;
}

int64_t seek_playback(int64_t target) {
    // Zero and negative targets leave here, so the casts to Ticks below see only positive values.
    if (target <= 0) {
        rewind_playback();
        return 0;
    }
    // Cursors only move forward, so a target before the next event is reached from the start.
    // After a seek ran past a last event at 200, next_time is still 200: a target of 220 has
    // nothing more to do, one of 150 rewinds.
    if (playback.next_time > static_cast<interp::Ticks>(target)) rewind_playback();
    while (playback.next_node != nullptr &&
           playback.next_time <= static_cast<interp::Ticks>(target)) {
        const interp::ListEvent event = cursor_event(playback.next_list);
        if ((event.status & kTypeMask) == kProgramChange) send(event.status, event.data1);
        advance(true);
    }
    playback.current_tick = target;
    return target;
}

}  // namespace midi
