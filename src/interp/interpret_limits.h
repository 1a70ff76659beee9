// The interpret limits: the smallest and largest value each of the fifteen turtle
// variables took during the last limits pass. The note pass scales against them, the
// limits view shows them and the drawing sizes its view from them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "interp/turtle_state.h"

#ifdef __SSE2__
#include <xmmintrin.h>
#endif

namespace interp {

constexpr int kLimitVariables = 15;  // x .. thickness, in the order of the map variables

// The limit indexes of the variables the code names: the x of each direction vector, the
// state length, the draw length and the thickness.
constexpr int kForwardLimits = 3, kUpLimits = 6, kLeftLimits = 9;
constexpr int kLengthLimit = 12, kDrawLengthLimit = 13, kThicknessLimit = 14;

// Where each variable's value lives, in limits order: the byte offset of its float in
// TurtleState, or kDrawLengthField for the draw length, which the turtle does not keep
// (no stack saves it). The limits, the notes and the checks of the maps all read a
// variable through this table.
constexpr uint32_t kDrawLengthField = ~uint32_t{0};
constexpr uint32_t vector_field(size_t vector, size_t component) {
    return static_cast<uint32_t>(vector + component * sizeof(float));
}
constexpr uint32_t kVariableFields[kLimitVariables] = {
    offsetof(TurtleState, x),
    offsetof(TurtleState, y),
    offsetof(TurtleState, z),
    vector_field(offsetof(TurtleState, fdirection), 0),
    vector_field(offsetof(TurtleState, fdirection), 1),
    vector_field(offsetof(TurtleState, fdirection), 2),
    vector_field(offsetof(TurtleState, udirection), 0),
    vector_field(offsetof(TurtleState, udirection), 1),
    vector_field(offsetof(TurtleState, udirection), 2),
    vector_field(offsetof(TurtleState, ldirection), 0),
    vector_field(offsetof(TurtleState, ldirection), 1),
    vector_field(offsetof(TurtleState, ldirection), 2),
    offsetof(TurtleState, length),
    kDrawLengthField,
    offsetof(TurtleState, thickness),
};

// The current value of variable index (0-14, the map variable order; any other index,
// "nothing" among them, reads 0).
inline float variable_value(const TurtleState& turtle, float drawlength, int index) {
    if (index < 0 || index >= kLimitVariables) return 0.0f;
    const uint32_t field = kVariableFields[index];
    if (field == kDrawLengthField) return drawlength;
    float value;
    std::memcpy(&value, reinterpret_cast<const char*>(&turtle) + field, sizeof value);
    return value;
}

struct InterpretLimits {
    float minimum[kLimitVariables];
    float maximum[kLimitVariables];
};

// Positions and directions at 0, state and draw length at 10, thickness as given.
void init_interpret_limits(InterpretLimits& limits, float thickness);

// Widens the limits to take in the current values.
void update_limits(InterpretLimits& limits, const TurtleState& turtle, float drawlength);

// Widening is idempotent, so after a symbol only the values it can change need it.
// Scalar reads and no branches: the turtle's fields were just written one by one, and
// reading them back as vectors would stall on every symbol.
__attribute__((always_inline)) inline void widen_limit(InterpretLimits& limits, int i, float v) {
    const float high = limits.maximum[i], low = limits.minimum[i];
    limits.maximum[i] = v > high ? v : high;
    limits.minimum[i] = v < low ? v : low;
}

// A move: the position and the draw length.
__attribute__((always_inline)) inline void widen_position(InterpretLimits& limits,
                                                          const TurtleState& t, float drawlength) {
    widen_limit(limits, 0, t.x);
    widen_limit(limits, 1, t.y);
    widen_limit(limits, 2, t.z);
    widen_limit(limits, kDrawLengthLimit, drawlength);
}

#ifdef __SSE2__
// widen_position from the new position in a vector (x, y, z, any): x and y widen as a
// pair as in widen_vector, from the registers that hold them, and the limits are read
// and written in the same pieces as there.
__attribute__((always_inline)) inline void widen_position(InterpretLimits& limits, __m128 position,
                                                          float z, float drawlength) {
    double high, low;
    std::memcpy(&high, &limits.maximum[0], sizeof high);
    std::memcpy(&low, &limits.minimum[0], sizeof low);
    const __m128 highs = _mm_max_ps(position, _mm_castpd_ps(_mm_set_sd(high)));
    const __m128 lows = _mm_min_ps(position, _mm_castpd_ps(_mm_set_sd(low)));
    _mm_storel_pi(reinterpret_cast<__m64*>(&limits.maximum[0]), highs);
    _mm_storel_pi(reinterpret_cast<__m64*>(&limits.minimum[0]), lows);
    widen_limit(limits, 2, z);
    widen_limit(limits, kDrawLengthLimit, drawlength);
}
#endif

// One direction vector whose x is limit first. Its x and y widen as a pair: maxps and
// minps with the value first pick in each lane what the comparisons of widen_limit pick,
// NaN and the sign of zero included (either one NaN or two zeros give the limit). The
// limits are read and written as two floats and one, as they are written every time, so
// a read never needs a part of a wider write still on its way.
__attribute__((always_inline)) inline void widen_vector(InterpretLimits& limits, int first,
                                                        const Vec3& v) {
#ifdef __SSE2__
    double xy, high, low;
    std::memcpy(&xy, &v.x, sizeof xy);
    std::memcpy(&high, &limits.maximum[first], sizeof high);
    std::memcpy(&low, &limits.minimum[first], sizeof low);
    const __m128 value = _mm_castpd_ps(_mm_set_sd(xy));
    const __m128 highs = _mm_max_ps(value, _mm_castpd_ps(_mm_set_sd(high)));
    const __m128 lows = _mm_min_ps(value, _mm_castpd_ps(_mm_set_sd(low)));
    _mm_storel_pi(reinterpret_cast<__m64*>(&limits.maximum[first]), highs);
    _mm_storel_pi(reinterpret_cast<__m64*>(&limits.minimum[first]), lows);
#else
    widen_limit(limits, first, v.x);
    widen_limit(limits, first + 1, v.y);
#endif
    widen_limit(limits, first + 2, v.z);
}

// A turn: the three direction vectors.
inline void widen_directions(InterpretLimits& limits, const TurtleState& t) {
    widen_vector(limits, kForwardLimits, t.fdirection);
    widen_vector(limits, kUpLimits, t.udirection);
    widen_vector(limits, kLeftLimits, t.ldirection);
}

// The first-move reset: every variable but the position starts its limits afresh from
// its current value, so the limits of the position always include the origin.
void reset_limits_at_first_move(InterpretLimits& limits, const TurtleState& turtle,
                                float drawlength);

}  // namespace interp
