// The note pass's make_note and make_rest, inline in the pass loop: the same notes, with what
// they read from the limits and the maps (widths, middles, which variables are neutral, the
// keys of the note values) worked out once by prepare_pass_notes for the whole pass.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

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

// truncate_to_int in one instruction: SSE2's truncation gives INT32_MIN for every value out
// of the 32-bit range and for NaN, as truncate_to_int does.
inline int32_t pass_truncate(double value) {
#ifdef __SSE2__
    return _mm_cvttsd_si32(_mm_set_sd(value));
#else
    return truncate_to_int(value);
#endif
}

enum PassVariableKind : uint8_t {
    kTurtleField,  // a float field of the turtle
    kDrawLength,   // the draw length
    kNeutral,      // the width is 0.00001 or less, or the variable is "nothing"
};

// One of a map's three variables as the pass reads it: where its value lies, the middle
// and width of its limits, computed as spread_value computes them, and the map's spread.
struct PassVariable {
    uint8_t kind;     // a PassVariableKind
    uint32_t offset;  // of the float field in TurtleState
    double middle;
    double width;
    double spread;  // the float spread, exactly
};

constexpr int kRememberedNotes = 256;  // note values -128 to 127
// No float's bits: the duration or velocity of a factor is not remembered.
constexpr uint64_t kNoFactor = uint64_t{1} << 32;

struct PassMap {
    PassVariable pitch, volume, duration;
    // While the duration (volume) variable is neutral a note's duration (velocity) depends
    // on the duration (volume) factor alone: the bits of the last factor, kNoFactor while
    // none is remembered or the variable is not neutral, and what it gave.
    uint64_t dfactor_bits;
    uint64_t vfactor_bits;
    uint32_t neutral_duration;
    uint32_t neutral_velocity;
    const maps::MusicMap* music;
    bool fields;  // the pitch and the volume variable are turtle fields
    bool steady;  // the pitch and the volume variable are each a turtle field or neutral
    bool keys_made;
    // BASE_PITCH + the map's transpose + the scale function's result for note values -128
    // to 127, in seven bits (a key is that plus the transposition, in seven bits).
    uint8_t keys[kRememberedNotes];
};

extern PassMap pass_maps[maps::kMapCount];

// The maps whose notes make_pass_note makes inline, those of the last notes: one whose
// pitch and volume variables are turtle fields, and one whose pitch and volume variables
// are each a turtle field or neutral (a piece along a straight line has such); and the
// program of the last colour. Most notes repeat all three.
struct PassNotes {
    PassMap* fields_map;
    int32_t fields_index;  // -1 at the start of a pass
    int32_t steady_index;  // -1 at the start of a pass
    PassMap* steady_map;
    int32_t colour;
    uint32_t on_word;  // note_on_word of the colour's program, channel 0, key and velocity 0
};
extern PassNotes pass_notes;

// pass_notes's colour made colour.
void take_colour(int32_t colour);
// What the keys hold for a note value out of their range.
uint32_t far_key(const PassMap& pass, int32_t n);
// The duration of a note whose factor's duration is not remembered, remembered while the
// duration variable is neutral.
uint32_t new_duration(PassMap& pass, const TurtleState& t, float drawlength);
// The velocity of a note whose volume variable is neutral while its factor's velocity is
// not remembered; remembers it.
int32_t new_velocity(PassMap& pass, const TurtleState& t);
// make_pass_note for a note of another map than pass_notes's, which becomes one of
// pass_notes's when its notes can be made inline.
uint32_t make_other_note(TurtleState& turtle, float drawlength, int channel);

// spread_value of a variable of value value.
inline double spread_of(const PassVariable& v, float value, double range) {
    return (static_cast<double>(value) - v.middle) * v.spread * range / v.width;
}

// spread_value of a turtle field variable in the turtle's current state.
inline double field_spread(const PassVariable& v, const TurtleState& t, double range) {
    float value;
    std::memcpy(&value, reinterpret_cast<const char*>(&t) + v.offset, sizeof value);
    return spread_of(v, value, range);
}

// spread_value of the variable in the turtle's current state.
inline double pass_spread(const PassVariable& v, const TurtleState& t, float drawlength,
                          double range) {
    if (v.kind == kTurtleField) return field_spread(v, t, range);
    if (v.kind == kDrawLength) return spread_of(v, drawlength, range);
    return 0.0;
}

// The duration of a note of the map in the turtle's current state.
inline uint32_t pass_duration(const PassMap& pass, const TurtleState& t, float drawlength) {
    const double e = pass_spread(pass.duration, t, drawlength, 1.0);
    const double eighth =
        static_cast<double>(t.dfactor) * pass.music->dmultiplier * TICKS_PER_QUARTER / 8.0;
    return static_cast<uint32_t>(duration_of((e == 0.0 ? 1.0 : std::pow(2.0, e)) * eighth));
}

// The velocity of a note whose volume variable has the spread value e: at most 127.
inline int32_t velocity_of(double e, float vfactor) {
    const int32_t level = pass_truncate(e + 64.0);
    const int32_t velocity = pass_truncate(static_cast<double>(vfactor) * level);
    return __builtin_expect(velocity > 127, 0) ? 127 : velocity;
}

inline int32_t pass_velocity(const PassMap& pass, const TurtleState& t, float drawlength) {
    return velocity_of(pass_spread(pass.volume, t, drawlength, 30.0), t.vfactor);
}

// pass_duration through the map's remembered duration.
inline uint32_t map_duration(PassMap& pass, const TurtleState& t, float drawlength) {
    uint32_t bits;
    std::memcpy(&bits, &t.dfactor, sizeof bits);
    if (__builtin_expect(bits == pass.dfactor_bits, 1)) return pass.neutral_duration;
    return new_duration(pass, t, drawlength);
}

// The key of note value n, before the transposition.
inline uint32_t pass_key(const PassMap& pass, int32_t n) {
    const uint32_t index = static_cast<uint32_t>(n) + kRememberedNotes / 2;
    return __builtin_expect(index < kRememberedNotes, 1) ? pass.keys[index] : far_key(pass, n);
}

// The note on word of a note whose key is not 0.
inline uint32_t pass_on_word(int channel, uint32_t key, int32_t velocity) {
    return pass_notes.on_word | (static_cast<uint32_t>(velocity) & 127) << 16 | key << 8 |
           static_cast<uint32_t>(channel);
}

// A note of one of pass_notes's maps; kFields: its pitch and volume variables are turtle
// fields, else each is a turtle field or neutral.
template <bool kFields>
inline uint32_t make_inline_note(PassMap& pass, TurtleState& turtle, float drawlength,
                                 int channel) {
    if (__builtin_expect(turtle.color != pass_notes.colour, 0)) take_colour(turtle.color);
    const uint32_t d = map_duration(pass, turtle, drawlength);
    const Ticks t = turtle.time;
    int32_t n = 0;  // a neutral variable's spread value is 0
    if (kFields || pass.pitch.kind == kTurtleField)
        n = pass_truncate(field_spread(pass.pitch, turtle, 30.0));
    const uint32_t key = (pass_key(pass, n) + static_cast<uint32_t>(turtle.transposition)) & 127;
    if (__builtin_expect(key != 0, 1)) {
        int32_t velocity;
        if (kFields || pass.volume.kind == kTurtleField) {
            velocity = velocity_of(field_spread(pass.volume, turtle, 30.0), turtle.vfactor);
        } else {
            uint32_t bits;
            std::memcpy(&bits, &turtle.vfactor, sizeof bits);
            velocity = bits == pass.vfactor_bits ? static_cast<int32_t>(pass.neutral_velocity)
                                                 : new_velocity(pass, turtle);
        }
        insert_note_word(channel, pass_on_word(channel, key, velocity), t, d);
    }
    turtle.time = t + d;
    return d;
}

inline uint32_t make_pass_note(TurtleState& turtle, float drawlength, int channel) {
    if (__builtin_expect(turtle.map == pass_notes.fields_index, 1))
        return make_inline_note<true>(*pass_notes.fields_map, turtle, drawlength, channel);
    if (turtle.map == pass_notes.steady_index)
        return make_inline_note<false>(*pass_notes.steady_map, turtle, drawlength, channel);
    return make_other_note(turtle, drawlength, channel);
}

inline uint32_t make_pass_rest(TurtleState& turtle, float drawlength) {
    const uint32_t d = map_duration(pass_maps[turtle.map], turtle, drawlength);
    turtle.time += d;
    return d;
}

}  // namespace interp
