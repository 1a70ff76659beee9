// The title line that a MIDI file's tempo track carries: which rules, depth, angle and
// map file made the piece.
#pragma once

#include <string>

namespace midi {

struct MidiTitleInfo {
    const char* rule_file = "";      // path of the rule file; the line names its last part
    bool mutated = false;            // the rules in memory were mutated since loading
    const char* depth_text = "";     // recursion depth as the rule set dialog's field holds it
    float angle = 0.0f;              // basic angle, degrees
    const char* map_file = nullptr;  // path of the map file last loaded; nullptr: "default"
};

// "Quarv v0.7b: bush.ls : recursions=5, angle=22.50, Map file: default " and the like.
std::string midi_title_line(const MidiTitleInfo& info);

}  // namespace midi
