// Pitch, duration and volume of a note, and the events it puts into its list.
#include "interp/notes.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "interp/event_list.h"

namespace interp {

// Widths up to this make a variable neutral: it takes the middle of its range.
static const double kMinimumWidth = 0.00001;

VariableReading read_variable(int index, const TurtleState& turtle, float drawlength,
                              const InterpretLimits& limits) {
    if (index < 0 || index >= kLimitVariables) return {0.0, 0.0, 0.0};
    return {variable_value(turtle, drawlength, index), limits.minimum[index],
            limits.maximum[index]};
}

// (v - m) x spread x range / w, evaluated in that order, or 0 for a neutral variable.
static double spread_value(const VariableReading& v, float spread, double range) {
    const double width = v.maximum - v.minimum;
    if (!(width > kMinimumWidth)) return 0.0;
    const double middle = (v.maximum + v.minimum) / 2.0;
    return (v.value - middle) * static_cast<double>(spread) * range / width;
}

int32_t pitchValue(const maps::MusicMap& map, const VariableReading& v, int32_t transposition) {
    const int32_t n = truncate_to_int(spread_value(v, map.pspread, 30.0));
    const int32_t offset = map.scaleFn(n, *map.scale);
    const uint32_t pitch = static_cast<uint32_t>(BASE_PITCH) +
                           static_cast<uint32_t>(transposition) +
                           static_cast<uint32_t>(map.transpose) + static_cast<uint32_t>(offset);
    return static_cast<int32_t>(pitch);
}

// Ticks truncated toward zero; a duration longer than a MIDI file can hold in one step,
// or out of every range, is the longest it can hold.
static inline int32_t duration_of(double ticks) {
    if (!(ticks < kLongestDuration && ticks > -2147483649.0)) return kLongestDuration;
    return static_cast<int32_t>(ticks);
}

int32_t durationTicks(const maps::MusicMap& map, const VariableReading& v, float dfactor) {
    const double e = spread_value(v, map.dspread, 1.0);
    const double eighth = static_cast<double>(dfactor) * map.dmultiplier * TICKS_PER_QUARTER / 8.0;
    // 2^0 is exactly 1: neutral durations, the most common ones, skip the power.
    return duration_of((e == 0.0 ? 1.0 : std::pow(2.0, e)) * eighth);
}

int32_t volumeValue(const maps::MusicMap& map, const VariableReading& v, float vfactor) {
    const int32_t n = truncate_to_int(spread_value(v, map.vspread, 30.0) + 64.0);
    const int32_t velocity = truncate_to_int(static_cast<double>(vfactor) * n);
    return velocity > 127 ? 127 : velocity;
}

uint32_t makeNote(TurtleState& turtle, float drawlength, const InterpretLimits& limits,
                  int channel) {
    const maps::MusicMap& map = maps::music_maps[turtle.map];
    // A negative colour would give a negative remainder: fold it into 0 to 126 as well.
    const int32_t program = ((turtle.color % 127) + 127) % 127;
    const uint32_t d = static_cast<uint32_t>(durationTicks(
        map, read_variable(map.durationVar, turtle, drawlength, limits), turtle.dfactor));
    const Ticks t = turtle.time;
    const int32_t key = pitchValue(map, read_variable(map.pitchVar, turtle, drawlength, limits),
                                   turtle.transposition) &
                        127;
    const int32_t velocity =
        volumeValue(map, read_variable(map.volumeVar, turtle, drawlength, limits), turtle.vfactor) &
        127;
    if (key != 0)
        insertNote(channel, static_cast<uint8_t>(program), static_cast<uint8_t>(key),
                   static_cast<uint8_t>(velocity), t, d);
    turtle.time += d;
    return d;
}

uint32_t makeRest(TurtleState& turtle, float drawlength, const InterpretLimits& limits) {
    const maps::MusicMap& map = maps::music_maps[turtle.map];
    const uint32_t d = static_cast<uint32_t>(durationTicks(
        map, read_variable(map.durationVar, turtle, drawlength, limits), turtle.dfactor));
    turtle.time += d;
    return d;
}

namespace {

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

PassMap pass_maps[maps::kMapCount];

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
ProgramOfColour last_program;

size_t field_offset(int index) {
    switch (index) {
        case 0:
            return offsetof(TurtleState, x);
        case 1:
            return offsetof(TurtleState, y);
        case 2:
            return offsetof(TurtleState, z);
        case 12:
            return offsetof(TurtleState, length);
        case 14:
            return offsetof(TurtleState, thickness);
        default:  // the nine direction components, in order
            return offsetof(TurtleState, fdirection) +
                   static_cast<size_t>(index - 3) * sizeof(float);
    }
}

PassVariable pass_variable(int index, const InterpretLimits& limits) {
    PassVariable v{true, false, 0, 0.0, 0.0};
    if (index < 0 || index >= kLimitVariables) return v;
    const double minimum = limits.minimum[index], maximum = limits.maximum[index];
    v.width = maximum - minimum;
    v.neutral = !(v.width > kMinimumWidth);
    v.middle = (maximum + minimum) / 2.0;
    v.drawlength = index == 13;
    if (!v.drawlength) v.offset = field_offset(index);
    return v;
}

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

}  // namespace

void prepare_pass_notes(const InterpretLimits& limits) {
    for (int i = 0; i < maps::kMapCount; ++i) {
        const maps::MusicMap& map = maps::music_maps[i];
        PassMap& pass = pass_maps[i];
        pass.pitch = pass_variable(map.pitchVar, limits);
        pass.duration = pass_variable(map.durationVar, limits);
        pass.duration_known = false;
        pass.volume = pass_variable(map.volumeVar, limits);
        for (int16_t& offset : pass.offsets) offset = kNoOffset;
    }
    last_program = ProgramOfColour{};
}

uint32_t make_pass_note(TurtleState& turtle, float drawlength, int channel) {
    const maps::MusicMap& map = maps::music_maps[turtle.map];
    PassMap& pass = pass_maps[turtle.map];
    if (turtle.color != last_program.colour)
        last_program = {turtle.color, ((turtle.color % 127) + 127) % 127};
    const int32_t program = last_program.program;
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

uint32_t make_pass_rest(TurtleState& turtle, float drawlength) {
    const uint32_t d =
        map_duration(maps::music_maps[turtle.map], pass_maps[turtle.map], turtle, drawlength);
    turtle.time += d;
    return d;
}

}  // namespace interp
