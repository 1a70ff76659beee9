// The interpret limits: the smallest and largest value each of the fifteen turtle
// variables took during the last limits pass. The note pass scales against them, the
// limits view shows them and the drawing sizes its view from them.
#pragma once

#include "interp/turtle_state.h"

#ifdef __SSE2__
#include <xmmintrin.h>
#endif

namespace interp {

constexpr int kLimitVariables = 15;  // x .. thickness, in the order of the map variables

struct InterpretLimits {
    float minimum[kLimitVariables];
    float maximum[kLimitVariables];
};

extern InterpretLimits interpret_limits;

// Positions and directions at 0, state and draw length at 10, thickness as given.
void init_interpret_limits(InterpretLimits& limits, float thickness);

// The current value of variable index (0-14, the map variable order; 15, "nothing",
// reads 0).
float variable_value(const TurtleState& turtle, float drawlength, int index);

// Widens the limits to take in the current values.
void update_limits(InterpretLimits& limits, const TurtleState& turtle, float drawlength);

// Widening is idempotent, so after a symbol only the values it can change need it.
// Scalar reads and no branches: the turtle's fields were just written one by one, and
// reading them back as vectors would stall on every symbol.
inline void widen_limit(InterpretLimits& limits, int i, float v) {
    const float high = limits.maximum[i], low = limits.minimum[i];
    limits.maximum[i] = v > high ? v : high;
    limits.minimum[i] = v < low ? v : low;
}

// A move: the position and the draw length.
inline void widen_position(InterpretLimits& limits, const TurtleState& t, float drawlength) {
    widen_limit(limits, 0, t.x);
    widen_limit(limits, 1, t.y);
    widen_limit(limits, 2, t.z);
    widen_limit(limits, 13, drawlength);
}

#ifdef __SSE2__
// widen_position from the new x, y, z and the forward x in one vector. The forward x
// lies within its limits already (every change of it was widened), so widening its limit
// again changes nothing; the packed minimum and maximum choose as widen_limit does,
// NaN and equal zeros keeping the old limit.
inline void widen_position(InterpretLimits& limits, __m128 position, float drawlength) {
    const __m128 low = _mm_loadu_ps(limits.minimum);
    const __m128 high = _mm_loadu_ps(limits.maximum);
    _mm_storeu_ps(limits.minimum, _mm_min_ps(position, low));
    _mm_storeu_ps(limits.maximum, _mm_max_ps(position, high));
    widen_limit(limits, 13, drawlength);
}
#endif

// One direction vector whose x is limit first.
inline void widen_vector(InterpretLimits& limits, int first, const Vec3& v) {
    widen_limit(limits, first, v.x);
    widen_limit(limits, first + 1, v.y);
    widen_limit(limits, first + 2, v.z);
}

// The limit indices of the x of the three direction vectors.
constexpr int kForwardLimits = 3, kUpLimits = 6, kLeftLimits = 9;

// A turn: the three direction vectors.
inline void widen_directions(InterpretLimits& limits, const TurtleState& t) {
    widen_limit(limits, 3, t.fdirection.x);
    widen_limit(limits, 4, t.fdirection.y);
    widen_limit(limits, 5, t.fdirection.z);
    widen_limit(limits, 6, t.udirection.x);
    widen_limit(limits, 7, t.udirection.y);
    widen_limit(limits, 8, t.udirection.z);
    widen_limit(limits, 9, t.ldirection.x);
    widen_limit(limits, 10, t.ldirection.y);
    widen_limit(limits, 11, t.ldirection.z);
}

// The first-move reset: every variable but the position starts its limits afresh from
// its current value, so the limits of the position always include the origin.
void reset_limits_at_first_move(InterpretLimits& limits, const TurtleState& turtle,
                                float drawlength);

}  // namespace interp
