// Interpret limits of the turtle variables.
#include "interp/interpret_limits.h"

namespace interp {

void init_interpret_limits(InterpretLimits& limits, float thickness) {
    // Fills indexes 0 to 11, which relies on the two lengths and the thickness being the last
    // three.
    for (int i = 0; i < kLengthLimit; ++i) limits.minimum[i] = limits.maximum[i] = 0.0f;
    limits.minimum[kLengthLimit] = limits.maximum[kLengthLimit] = 10.0f;
    limits.minimum[kDrawLengthLimit] = limits.maximum[kDrawLengthLimit] = 10.0f;
    limits.minimum[kThicknessLimit] = limits.maximum[kThicknessLimit] = thickness;
}

void update_limits(InterpretLimits& limits, const TurtleState& t, float drawlength) {
    // Takes in the draw length as well as x, y and z, so these four calls cover all fifteen
    // variables.
    widen_position(limits, t, drawlength);
    widen_directions(limits, t);
    widen_limit(limits, kLengthLimit, t.length);
    widen_limit(limits, kThicknessLimit, t.thickness);
}

void reset_limits_at_first_move(InterpretLimits& limits, const TurtleState& turtle,
                                float drawlength) {
    // Drops the starting 10 of both lengths: a length that stays 5 then ends with width 0, not 5.
    for (int i = kForwardLimits; i < kLimitVariables; ++i)
        limits.minimum[i] = limits.maximum[i] = variable_value(turtle, drawlength, i);
}

}  // namespace interp
