// The interpret limits: the smallest and largest value each of the fifteen turtle
// variables took during the last limits pass. The note pass scales against them, the
// limits view shows them and the drawing sizes its view from them.
#pragma once

#include "interp/turtle_state.h"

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

// The first-move reset: every variable but the position starts its limits afresh from
// its current value, so the limits of the position always include the origin.
void reset_limits_at_first_move(InterpretLimits& limits, const TurtleState& turtle,
                                float drawlength);

}  // namespace interp
