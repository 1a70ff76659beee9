// The note pass's makeNote and makeRest, inline in the pass loop: the same notes, with what
// they read from the limits and the maps (widths, middles, which variables are neutral)
// worked out once by prepare_pass_notes for the whole pass.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "interp/event_list.h"
#include "interp/notes.h"

namespace interp {

// Widths up to this make a variable neutral: it takes the middle of its range.
constexpr double kMinimumWidth = 0.00001;

// Ticks truncated toward zero; a duration longer than a MIDI file can hold in one step,
// or out of every range, is the longest it can hold.
inline int32_t duration_of(double ticks) {
    if (!(ticks < kLongestDuration && ticks > -2147483649.0)) return kLongestDuration;
    return static_cast<int32_t>(ticks);
}

// One of a map's three variables as the pass reads it: where its value lies in the
// turtle, and the middle and width of its limits, computed as spread_value computes them.
struct PassVariable {
    bool neutral;     // the width is 0.00001 or less, or the variable is "nothing"
    bool drawlength;  // the value is the draw length, not a turtle field
    size_t offset;    // of the float field in TurtleState
    double middle;
    double width;
};

constexpr int kNoOffset = -1;
constexpr int kRememberedNotes = 256;  // note values -128 to 127

struct PassMap {
    PassVariable pitch, duration, volume;
    // While the duration variable is neutral a note's duration depends on the duration
    // factor alone: the last factor (its bits) and the duration it gave.
    bool duration_known;
    uint32_t dfactor_bits;
    uint32_t neutral_duration;
    // The scale function's results for the note values met so far (a function of the
    // note value and the scale alone), kNoOffset for the others.
    int16_t offsets[kRememberedNotes];
};

extern PassMap pass_maps[maps::kMapCount];

// The scale function of a map for note value n.
inline int32_t scale_offset(const maps::MusicMap& map, PassMap& pass, int32_t n) {
    if (n < -kRememberedNotes / 2 || n >= kRememberedNotes / 2) return map.scaleFn(n, *map.scale);
    int16_t& offset = pass.offsets[n + kRememberedNotes / 2];
    if (offset == kNoOffset) offset = static_cast<int16_t>(map.scaleFn(n, *map.scale));
    return offset;
}

// The program of the last colour: most notes repeat it, and the remainders cost more
// than the rest of the note.
struct ProgramOfColour {
    int32_t colour = 0;
    int32_t program = 0;
};
extern ProgramOfColour pass_program;

// spread_value of the variable in the turtle's current state.
inline double pass_spread(const PassVariable& v, const TurtleState& t, float drawlength,
                          float spread, double range) {
    if (v.neutral) return 0.0;
    float value;
    if (v.drawlength)
        value = drawlength;
    else
        std::memcpy(&value, reinterpret_cast<const char*>(&t) + v.offset, sizeof value);
    return (static_cast<double>(value) - v.middle) * static_cast<double>(spread) * range / v.width;
}

inline uint32_t pass_duration(const maps::MusicMap& map, const PassVariable& v,
                              const TurtleState& t, float drawlength) {
    const double e = pass_spread(v, t, drawlength, map.dspread, 1.0);
    const double eighth =
        static_cast<double>(t.dfactor) * map.dmultiplier * TICKS_PER_QUARTER / 8.0;
    return static_cast<uint32_t>(duration_of((e == 0.0 ? 1.0 : std::pow(2.0, e)) * eighth));
}

// pass_duration through the map's remembered duration while its variable is neutral.
inline uint32_t map_duration(const maps::MusicMap& map, PassMap& pass, const TurtleState& t,
                             float drawlength) {
    if (!pass.duration.neutral) return pass_duration(map, pass.duration, t, drawlength);
    uint32_t bits;
    std::memcpy(&bits, &t.dfactor, sizeof bits);
    if (!pass.duration_known || bits != pass.dfactor_bits) {
        pass.neutral_duration = pass_duration(map, pass.duration, t, drawlength);
        pass.dfactor_bits = bits;
        pass.duration_known = true;
    }
    return pass.neutral_duration;
}

inline uint32_t make_pass_note(TurtleState& turtle, float drawlength, int channel) {
    const maps::MusicMap& map = maps::music_maps[turtle.map];
    PassMap& pass = pass_maps[turtle.map];
    if (turtle.color != pass_program.colour)
        pass_program = {turtle.color, ((turtle.color % 127) + 127) % 127};
    const int32_t program = pass_program.program;
    const uint32_t d = map_duration(map, pass, turtle, drawlength);
    const Ticks t = turtle.time;
    const int32_t n =
        truncate_to_int(pass_spread(pass.pitch, turtle, drawlength, map.pspread, 30.0));
    const int32_t offset = scale_offset(map, pass, n);
    const uint32_t pitch = static_cast<uint32_t>(BASE_PITCH) +
                           static_cast<uint32_t>(turtle.transposition) +
                           static_cast<uint32_t>(map.transpose) + static_cast<uint32_t>(offset);
    const int32_t key = static_cast<int32_t>(pitch) & 127;
    if (key != 0) {
        const int32_t level =
            truncate_to_int(pass_spread(pass.volume, turtle, drawlength, map.vspread, 30.0) + 64.0);
        int32_t velocity = truncate_to_int(static_cast<double>(turtle.vfactor) * level);
        if (velocity > 127) velocity = 127;
        insertNote(channel, static_cast<uint8_t>(program), static_cast<uint8_t>(key),
                   static_cast<uint8_t>(velocity & 127), t, d);
    }
    turtle.time += d;
    return d;
}

inline uint32_t make_pass_rest(TurtleState& turtle, float drawlength) {
    const uint32_t d =
        map_duration(maps::music_maps[turtle.map], pass_maps[turtle.map], turtle, drawlength);
    turtle.time += d;
    return d;
}

}  // namespace interp
