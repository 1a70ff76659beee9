// Note generation: the three turtle variables of the turtle's map, scaled against their
// interpret limits, become a program change, a note on and a note off in the
// midinotelist of the turtle's channel. One formula: what a note reads of the limits and
// the maps (widths, middles, which variables are neutral, the keys of the note values) is
// worked out once per pass by prepare_notes, and make_note makes every note from it, inline
// in the pass loop for the maps most notes go through.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "interp/event_list.h"
#include "interp/interpret_limits.h"
#include "interp/turtle_state.h"
#include "maps/map_model.h"

namespace interp {

static_assert(maps::kVariableCount == kLimitVariables, "a map variable is a limits variable");

constexpr int BASE_PITCH = 60;  // key number every pitch is counted from

// The longest duration: the most ticks one step of a MIDI file can hold.
constexpr int32_t kLongestDuration = 0x0FFFFFFF;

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
inline int32_t note_truncate(double value) {
#ifdef __SSE2__
    return _mm_cvttsd_si32(_mm_set_sd(value));
#else
    return truncate_to_int(value);
#endif
}

enum NoteVariableKind : uint8_t {
    kTurtleField,  // a float field of the turtle
    kDrawLength,   // the draw length
    kNeutral,      // the width is 0.00001 or less, or the variable is "nothing"
};

// One of a map's three variables as a note reads it: where its value lies, the middle and
// width of its limits, and the map's spread.
struct NoteVariable {
    uint8_t kind;     // a NoteVariableKind
    uint32_t offset;  // bytes: of the float field in TurtleState
    double middle;    // (maximum + minimum) / 2
    double width;     // maximum - minimum
    double spread;    // the float spread, exactly
};

constexpr int kRememberedNotes = 256;  // note values -128 to 127
// No float's bits: the duration or velocity of a factor is not remembered.
constexpr uint64_t kNoFactor = uint64_t{1} << 32;

// One map as its notes read it during a pass.
struct NoteMap {
    NoteVariable pitch, volume, duration;
    // While the duration (volume) variable is neutral a note's duration (velocity) depends
    // on the duration (volume) factor alone: the bits of the last factor, kNoFactor while
    // none is remembered or the variable is not neutral, and what it gave.
    uint64_t dfactor_bits;
    uint64_t vfactor_bits;
    uint32_t neutral_duration;  // ticks
    uint32_t neutral_velocity;
    const maps::MusicMap* music;
    bool fields;  // the pitch and the volume variable are turtle fields
    bool steady;  // the pitch and the volume variable are each a turtle field or neutral
    bool keys_made;
    // BASE_PITCH + the map's transpose + the scale function's result for note values -128
    // to 127, in seven bits (a key is that plus the transposition, in seven bits).
    uint8_t keys[kRememberedNotes];
};

// What the notes of one pass read: every map, and the maps whose notes make_note makes
// inline, those of the last notes: one whose pitch and volume variables are turtle fields,
// and one whose pitch and volume variables are each a turtle field or neutral (a piece
// along a straight line has such); and the program of the last colour. Most notes repeat
// all three.
struct NoteState {
    NoteMap maps[maps::kMapCount];
    NoteMap* fields_map;
    int32_t fields_index;  // -1 at the start of a pass
    int32_t steady_index;  // -1 at the start of a pass
    NoteMap* steady_map;
    int32_t colour;
    uint32_t on_word;  // note_on_word of the colour's program, channel 0, key and velocity 0
};

// Works out what the notes of a pass read from the limits and the maps::kMapCount maps of
// music. Neither may change until the pass ends.
void prepare_notes(NoteState& notes, const maps::MusicMap* music, const InterpretLimits& limits);

// notes's colour made colour.
void take_colour(NoteState& notes, int32_t colour);
// What the keys hold for a note value out of their range.
uint32_t far_key(const NoteMap& map, int32_t n);
// The duration of a note whose factor's duration is not remembered, remembered while the
// duration variable is neutral.
uint32_t new_duration(NoteMap& map, const TurtleState& t, float drawlength);
// The velocity of a note whose volume variable is neutral while its factor's velocity is
// not remembered; remembers it.
int32_t new_velocity(NoteMap& map, const TurtleState& t);
// Fills the map's keys, once a pass: the scale function depends on the note value and the
// scale alone.
void make_keys(NoteMap& map);
// make_note for a note of another map than the inline ones, which becomes one of them
// when its notes can be made inline.
uint32_t make_other_note(NoteState& notes, TurtleState& turtle, float drawlength, int channel);

// The spread value of a variable of value value: (v - m) x spread x range / w, evaluated
// in that order.
inline double spread_of(const NoteVariable& v, float value, double range) {
    return (static_cast<double>(value) - v.middle) * v.spread * range / v.width;
}

// spread_of a turtle field variable in the turtle's current state.
inline double field_spread(const NoteVariable& v, const TurtleState& t, double range) {
    float value;
    std::memcpy(&value, reinterpret_cast<const char*>(&t) + v.offset, sizeof value);
    return spread_of(v, value, range);
}

// The spread value of the variable in the turtle's current state; 0 when it is neutral.
inline double note_spread(const NoteVariable& v, const TurtleState& t, float drawlength,
                          double range) {
    if (v.kind == kTurtleField) return field_spread(v, t, range);
    if (v.kind == kDrawLength) return spread_of(v, drawlength, range);
    return 0.0;
}

// The duration in ticks of a note of the map in the turtle's current state: 2^e times
// dfactor times an eighth note scaled by the multiplier, at most kLongestDuration (which
// values out of every range also give).
inline uint32_t duration_of_spread(const NoteMap& map, double e, float dfactor) {
    const double eighth =
        static_cast<double>(dfactor) * map.music->dmultiplier * TICKS_PER_QUARTER / 8.0;
    // 2^0 is exactly 1: neutral durations, the most common ones, skip the power.
    return static_cast<uint32_t>(duration_of((e == 0.0 ? 1.0 : std::pow(2.0, e)) * eighth));
}
inline uint32_t note_duration(const NoteMap& map, const TurtleState& t, float drawlength) {
    return duration_of_spread(map, note_spread(map.duration, t, drawlength, 1.0), t.dfactor);
}

// velocity_of for a level or a product out of the 32-bit range.
int32_t wide_velocity(double e, float vfactor);

// The velocity of a note whose volume variable has the spread value e: at most 127, not
// bounded below. A level or product that a 32-bit truncation cannot hold is bounded as it
// is, so that a loud note stays loud instead of wrapping into a silent one.
inline int32_t velocity_of(double e, float vfactor) {
    const int32_t level = note_truncate(e + 64.0);
    const int32_t velocity = note_truncate(static_cast<double>(vfactor) * level);
    if (__builtin_expect((level == INT32_MIN) | (velocity == INT32_MIN), 0))
        return wide_velocity(e, vfactor);
    return __builtin_expect(velocity > 127, 0) ? 127 : velocity;
}

inline int32_t note_velocity(const NoteMap& map, const TurtleState& t, float drawlength) {
    return velocity_of(note_spread(map.volume, t, drawlength, 30.0), t.vfactor);
}

// note_duration through the map's remembered duration.
__attribute__((always_inline)) inline uint32_t map_duration(NoteMap& map, const TurtleState& t,
                                                            float drawlength) {
    uint32_t bits;
    std::memcpy(&bits, &t.dfactor, sizeof bits);
    if (__builtin_expect(bits == map.dfactor_bits, 1)) return map.neutral_duration;
    return new_duration(map, t, drawlength);
}

// The key of note value n, before the transposition.
inline uint32_t key_of_value(const NoteMap& map, int32_t n) {
    const uint32_t index = static_cast<uint32_t>(n) + kRememberedNotes / 2;
    return __builtin_expect(index < kRememberedNotes, 1) ? map.keys[index] : far_key(map, n);
}

// The key of a note of the map in the turtle's current state: BASE_PITCH + transposition +
// the map's transpose + the scale function's bend of the pitch's spread value, in seven
// bits (0 makes no note). The map's keys must be made.
inline uint32_t note_key(const NoteMap& map, const TurtleState& t, float drawlength) {
    const int32_t n = note_truncate(note_spread(map.pitch, t, drawlength, 30.0));
    return (key_of_value(map, n) + static_cast<uint32_t>(t.transposition)) & 127;
}

// The note on word of a note whose key is not 0.
inline uint32_t note_on(const NoteState& notes, int channel, uint32_t key, int32_t velocity) {
    return notes.on_word | (static_cast<uint32_t>(velocity) & 127) << 16 | key << 8 |
           static_cast<uint32_t>(channel);
}

// A note of one of the inline maps; kFields: its pitch and volume variables are turtle
// fields, else each is a turtle field or neutral.
template <bool kFields>
__attribute__((always_inline)) inline uint32_t make_inline_note(NoteState& notes, NoteMap& map,
                                                                TurtleState& turtle,
                                                                float drawlength, int channel) {
    if (__builtin_expect(turtle.color != notes.colour, 0)) take_colour(notes, turtle.color);
    const uint32_t d = map_duration(map, turtle, drawlength);
    const Ticks t = turtle.time;
    int32_t n = 0;  // a neutral variable's spread value is 0
    if (kFields || map.pitch.kind == kTurtleField)
        n = note_truncate(field_spread(map.pitch, turtle, 30.0));
    const uint32_t key = (key_of_value(map, n) + static_cast<uint32_t>(turtle.transposition)) & 127;
    if (__builtin_expect(key != 0, 1)) {
        int32_t velocity;
        if (kFields || map.volume.kind == kTurtleField) {
            velocity = velocity_of(field_spread(map.volume, turtle, 30.0), turtle.vfactor);
        } else {
            uint32_t bits;
            std::memcpy(&bits, &turtle.vfactor, sizeof bits);
            velocity = bits == map.vfactor_bits ? static_cast<int32_t>(map.neutral_velocity)
                                                : new_velocity(map, turtle);
        }
        insert_note_word(channel, note_on(notes, channel, key, velocity), t, d);
    }
    turtle.time = t + d;
    return d;
}

// Puts a note through the turtle's map into list channel at the turtle's time and
// advances the time by its duration (also when a key of 0 makes no note). Returns the
// duration in ticks.
__attribute__((always_inline)) inline uint32_t make_note(NoteState& notes, TurtleState& turtle,
                                                         float drawlength, int channel) {
    if (__builtin_expect(turtle.map == notes.fields_index, 1))
        return make_inline_note<true>(notes, *notes.fields_map, turtle, drawlength, channel);
    if (turtle.map == notes.steady_index)
        return make_inline_note<false>(notes, *notes.steady_map, turtle, drawlength, channel);
    return make_other_note(notes, turtle, drawlength, channel);
}

// What the notes of a run of moves read when nothing changes between the moves but the
// geometry a move record keeps (the map, colour, channel, transposition, factors and draw
// length stay as they are): each of the three variables reads a float of the recorded
// move, or gives every note of the run the same key, velocity or duration, worked out once.
// Keys and velocities are kept as the bits they take in a note on word.
struct GeometryNotes {
    const NoteMap* map;
    int32_t pitch_float;   // the pitch variable's float in a recorded move; -1: key_bits
    int32_t volume_float;  // (velocity_bits, duration) holds what every note takes
    int32_t duration_float;
    uint32_t key_bits;
    uint32_t velocity_bits;
    uint32_t duration;
    uint32_t transposition;
    float dfactor;
    float vfactor;
    uint32_t on_word;  // note_on_word of the colour's program and the channel, key and velocity 0
    uint16_t keys[kRememberedNotes];  // the map's keys with the transposition, as key bits
};

// GeometryNotes for the turtle t (its drawlength) and records of floats per move, through
// notes as prepare_notes made it.
GeometryNotes geometry_notes(NoteState& notes, const TurtleState& t, float drawlength, int floats);

// The duration of a note at the recorded move, of a duration variable that reads a float
// of it.
inline uint32_t geometry_duration(const GeometryNotes& g, const float* move) {
    return duration_of_spread(*g.map, spread_of(g.map->duration, move[g.duration_float], 1.0),
                              g.dfactor);
}

// The key bits of key.
inline uint32_t key_bits_of(uint32_t key) {
    return key << 8;
}
// The velocity bits of velocity: its low seven bits.
inline uint32_t velocity_bits_of(int32_t velocity) {
    return (static_cast<uint32_t>(velocity) & 127) << 16;
}

// The key bits of a note at the recorded move, of a pitch variable that reads a float of
// it; 0 makes no note.
inline uint32_t geometry_key(const GeometryNotes& g, const float* move) {
    const int32_t n = note_truncate(spread_of(g.map->pitch, move[g.pitch_float], 30.0));
    const uint32_t index = static_cast<uint32_t>(n) + kRememberedNotes / 2;
    if (__builtin_expect(index < kRememberedNotes, 1)) return g.keys[index];
    return key_bits_of((far_key(*g.map, n) + g.transposition) & 127);
}

// The velocities of a run of geometry notes whose volume variable reads a recorded float,
// remembered by the float's bits: a piece's directions take few values, and every note
// of a run has the same volume factor. Each slot holds the velocity bits worked out for
// its float's bits.
constexpr int kRememberedVelocities = 256;
struct VelocityMemo {
    NoteVariable volume;
    float vfactor;
    uint32_t bits[kRememberedVelocities];
    uint32_t velocity_bits[kRememberedVelocities];
};

// A memo of a volume variable and a volume factor, every slot holding the bits of 0; read
// only for a variable that reads a turtle field.
void start_velocity_memo(VelocityMemo& memo, const NoteVariable& volume, float vfactor);
// The velocity bits of a value whose bits hash into slot; remembers them there.
uint32_t remember_velocity(VelocityMemo& memo, uint32_t bits, uint32_t slot);

inline uint32_t velocity_slot(uint32_t bits) {
    return (bits * 0x9E3779B1u) >> (32 - 8);
}
static_assert(kRememberedVelocities == 1 << 8, "a slot is eight bits of the hash");

// The velocity bits of a note at the recorded move, of a volume variable that reads a
// float of it.
inline uint32_t geometry_velocity(const GeometryNotes& g, VelocityMemo& memo, const float* move) {
    uint32_t bits;
    std::memcpy(&bits, move + g.volume_float, sizeof bits);
    const uint32_t slot = velocity_slot(bits);
    if (__builtin_expect(memo.bits[slot] == bits, 1)) return memo.velocity_bits[slot];
    return remember_velocity(memo, bits, slot);
}

// The note on word of a note of key bits (not 0) and velocity bits.
inline uint32_t geometry_note_on(const GeometryNotes& g, uint32_t key_bits,
                                 uint32_t velocity_bits) {
    return g.on_word | velocity_bits | key_bits;
}

// Advances the turtle's time by one duration without making an event; returns it.
__attribute__((always_inline)) inline uint32_t make_rest(NoteState& notes, TurtleState& turtle,
                                                         float drawlength) {
    const uint32_t d = map_duration(notes.maps[turtle.map], turtle, drawlength);
    turtle.time += d;
    return d;
}

}  // namespace interp
