// Pairs note ons with note offs per key, first in first out, as a player that keeps one
// count of open notes per key hears them.
#include "interp/piece_notes.h"

#include <deque>

#include "interp/event_list.h"

namespace interp {

void list_notes(int index, std::vector<PieceNote>* notes) {
    const MidiNoteList& list = midinotelist[index];
    std::deque<size_t> open[128];  // per key: indices into *notes of notes still sounding
    Ticks time = 0;
    uint8_t program = 0;
    uint32_t order = 0;
    for (const MidiEventNode* e = list.first; e != nullptr; e = next_event(e)) {
        time += e->delta;
        const uint8_t type = e->status & 0xF0;
        if (carries_program(*e)) program = e->program;
        if (type == 0xC0) {
            program = e->data1;
        } else if (type == 0x90) {
            open[e->data1 & 0x7F].push_back(notes->size());
            notes->push_back(PieceNote{time, time, list.channel, static_cast<uint8_t>(e->data1),
                                       e->data2, e->program, program, order++});
        } else if (type == 0x80) {
            std::deque<size_t>& waiting = open[e->data1 & 0x7F];
            if (waiting.empty()) continue;
            (*notes)[waiting.front()].end = time;
            waiting.pop_front();
        }
    }
    for (const std::deque<size_t>& waiting : open)
        for (size_t i : waiting) (*notes)[i].end = time;
}

}  // namespace interp
