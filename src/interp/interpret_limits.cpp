// Interpret limits of the turtle variables.
#include "interp/interpret_limits.h"

namespace interp {

InterpretLimits interpret_limits;

void init_interpret_limits(InterpretLimits& limits, float thickness) {
    for (int i = 0; i < 12; ++i) limits.minimum[i] = limits.maximum[i] = 0.0f;
    limits.minimum[12] = limits.maximum[12] = 10.0f;
    limits.minimum[13] = limits.maximum[13] = 10.0f;
    limits.minimum[14] = limits.maximum[14] = thickness;
}

float variable_value(const TurtleState& t, float drawlength, int index) {
    switch (index) {
        case 0:
            return t.x;
        case 1:
            return t.y;
        case 2:
            return t.z;
        case 3:
            return t.fdirection.x;
        case 4:
            return t.fdirection.y;
        case 5:
            return t.fdirection.z;
        case 6:
            return t.udirection.x;
        case 7:
            return t.udirection.y;
        case 8:
            return t.udirection.z;
        case 9:
            return t.ldirection.x;
        case 10:
            return t.ldirection.y;
        case 11:
            return t.ldirection.z;
        case 12:
            return t.length;
        case 13:
            return drawlength;
        case 14:
            return t.thickness;
        default:
            return 0.0f;
    }
}

// The fifteen values in limits order.
static void gather(const TurtleState& t, float drawlength, float (&v)[kLimitVariables]) {
    v[0] = t.x;
    v[1] = t.y;
    v[2] = t.z;
    v[3] = t.fdirection.x;
    v[4] = t.fdirection.y;
    v[5] = t.fdirection.z;
    v[6] = t.udirection.x;
    v[7] = t.udirection.y;
    v[8] = t.udirection.z;
    v[9] = t.ldirection.x;
    v[10] = t.ldirection.y;
    v[11] = t.ldirection.z;
    v[12] = t.length;
    v[13] = drawlength;
    v[14] = t.thickness;
}

// Scalar reads and no branches: the turtle's fields were just written one by one, and
// reading them back as vectors would stall on every symbol.
static inline void widen(InterpretLimits& limits, int i, float v) {
    const float high = limits.maximum[i], low = limits.minimum[i];
    limits.maximum[i] = v > high ? v : high;
    limits.minimum[i] = v < low ? v : low;
}

void update_limits(InterpretLimits& limits, const TurtleState& t, float drawlength) {
    widen(limits, 0, t.x);
    widen(limits, 1, t.y);
    widen(limits, 2, t.z);
    widen(limits, 3, t.fdirection.x);
    widen(limits, 4, t.fdirection.y);
    widen(limits, 5, t.fdirection.z);
    widen(limits, 6, t.udirection.x);
    widen(limits, 7, t.udirection.y);
    widen(limits, 8, t.udirection.z);
    widen(limits, 9, t.ldirection.x);
    widen(limits, 10, t.ldirection.y);
    widen(limits, 11, t.ldirection.z);
    widen(limits, 12, t.length);
    widen(limits, 13, drawlength);
    widen(limits, 14, t.thickness);
}

void reset_limits_at_first_move(InterpretLimits& limits, const TurtleState& turtle,
                                float drawlength) {
    float v[kLimitVariables];
    gather(turtle, drawlength, v);
    for (int i = 3; i < kLimitVariables; ++i) limits.minimum[i] = limits.maximum[i] = v[i];
}

}  // namespace interp
