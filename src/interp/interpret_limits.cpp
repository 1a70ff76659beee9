// Interpret limits of the turtle variables.
#include "interp/interpret_limits.h"

namespace interp {

// Keeps the range each turtle variable has covered, as parallel minimum and maximum arrays.
// Position is at 0 to 2, the three direction vectors at 3 to 11, then length, draw length and
// thickness. The functions here spell out these indices by hand, so a change of order has to be
// made in all of them and in the inline widening helpers.
InterpretLimits interpret_limits;

void init_interpret_limits(InterpretLimits& limits, float thickness) {
    // Minimum and maximum start equal, so a variable that stays at its start value keeps a range
    // of width 0.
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

// Index 13 is covered too: widen_position takes the draw length along with x, y and z.
void update_limits(InterpretLimits& limits, const TurtleState& t, float drawlength) {
    widen_position(limits, t, drawlength);
    widen_directions(limits, t);
    widen_limit(limits, 12, t.length);
    widen_limit(limits, 14, t.thickness);
}

void reset_limits_at_first_move(InterpretLimits& limits, const TurtleState& turtle,
                                float drawlength) {
    float v[kLimitVariables];
    gather(turtle, drawlength, v);
    // Starting at 3 leaves the position limits alone, with the 0 from init_interpret_limits still
    // in them, while a length of 7 replaces the initial 10 by 7 to 7.
    for (int i = 3; i < kLimitVariables; ++i) limits.minimum[i] = limits.maximum[i] = v[i];
}

}  // namespace interp
