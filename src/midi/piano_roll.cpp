// Lays out the piano roll's note lines from the midinotelists.
#include "midi/piano_roll.h"

#include "interp/event_list.h"
#include "midi/midi_codes.h"

namespace midi {

static constexpr int kRollBackground = 15;

// Multiplying first keeps the fraction: with width 600 and length 1920, tick 960 lands 300 pixels
// right of left, where dividing first would give 0.
int roll_x(const RollArea& area, interp::Ticks t) {
    return area.left + static_cast<int>(t * static_cast<interp::Ticks>(area.width) / area.length);
}

std::vector<RollNote> piano_roll_notes(const RollArea& area) {
    std::vector<RollNote> notes;
    int colour = 0;
    for (const interp::MidiNoteList& list : interp::midinotelist) {
        interp::Ticks t = 0;
        interp::for_each_event(list, [&](const interp::ListEvent& e) {
            t += e.delta;
            uint8_t type = e.status & kTypeMask;
            if (type == kProgramChange) {
                // Programs from 15 up move one colour on, so none vanishes into the background: 14
                // stays 14, 15 becomes 16.
                colour = e.data1 >= kRollBackground ? e.data1 + 1 : e.data1;
            } else if (type == kNoteOn) {
                uint32_t d = 0;
                // The note's end is looked up ahead from its node; t itself moves only by the
                // deltas.
                bool ended = interp::find_note_off(e.node, &d) != nullptr;
                int x0 = roll_x(area, t);
                notes.push_back({x0, ended ? roll_x(area, t + d) : x0, area.bottom - 2 * e.data1,
                                 colour, !ended});
            }
        });
    }
    return notes;
}

}  // namespace midi
