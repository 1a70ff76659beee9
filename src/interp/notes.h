// Note generation: the three turtle variables of the active map, scaled against their
// interpret limits, become a program change, a note on and a note off in the
// midinotelist of the turtle's channel.
#pragma once

#include <cstdint>

#include "interp/interpret_limits.h"
#include "interp/turtle_state.h"
#include "maps/map_model.h"

namespace interp {

constexpr int BASE_PITCH = 60;  // key number every pitch is counted from

// A map variable as the note formulas see it.
struct VariableReading {
    double value;
    double minimum;
    double maximum;
};

// Variable index (map variable order, maps::kNothing for "nothing") of the turtle.
VariableReading read_variable(int index, const TurtleState& turtle, float drawlength,
                              const InterpretLimits& limits);

// The pitch before masking: BASE_PITCH + transposition + the map's transpose + the
// scale function's bend of the spread value.
int32_t pitch_value(const maps::MusicMap& map, const VariableReading& v, int32_t transposition);

// The longest duration: the most ticks one step of a MIDI file can hold.
constexpr int32_t kLongestDuration = 0x0FFFFFFF;

// Duration in ticks: 2^e times dfactor times an eighth note scaled by the multiplier, at
// most kLongestDuration (which values out of every range also give).
int32_t duration_ticks(const maps::MusicMap& map, const VariableReading& v, float dfactor);

// Velocity, at most 127, not bounded below.
int32_t volume_value(const maps::MusicMap& map, const VariableReading& v, float vfactor);

// Puts a note through the turtle's map into list channel at the turtle's time and
// advances the time by its duration (also when a key of 0 makes no note). Returns the
// duration in ticks.
uint32_t make_note(TurtleState& turtle, float drawlength, const InterpretLimits& limits,
                   int channel);

// Advances the turtle's time by one duration without making an event; returns it.
uint32_t make_rest(TurtleState& turtle, float drawlength, const InterpretLimits& limits);

// Works out for the note pass's make_pass_note and make_pass_rest (interp/pass_notes.h)
// what they read from the limits and the maps. Neither the limits nor the maps may
// change between the two.
void prepare_pass_notes(const InterpretLimits& limits);

}  // namespace interp
