// Pitch, duration and volume of a note, and the events it puts into its list.
#include "interp/notes.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "interp/event_list.h"
#include "interp/pass_notes.h"

namespace interp {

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

int32_t pitch_value(const maps::MusicMap& map, const VariableReading& v, int32_t transposition) {
    const int32_t n = truncate_to_int(spread_value(v, map.pspread, 30.0));
    const int32_t offset = map.scaleFn(n, *map.scale);
    const uint32_t pitch = static_cast<uint32_t>(BASE_PITCH) +
                           static_cast<uint32_t>(transposition) +
                           static_cast<uint32_t>(map.transpose) + static_cast<uint32_t>(offset);
    return static_cast<int32_t>(pitch);
}

int32_t duration_ticks(const maps::MusicMap& map, const VariableReading& v, float dfactor) {
    const double e = spread_value(v, map.dspread, 1.0);
    const double eighth = static_cast<double>(dfactor) * map.dmultiplier * TICKS_PER_QUARTER / 8.0;
    // 2^0 is exactly 1: neutral durations, the most common ones, skip the power.
    return duration_of((e == 0.0 ? 1.0 : std::pow(2.0, e)) * eighth);
}

int32_t volume_value(const maps::MusicMap& map, const VariableReading& v, float vfactor) {
    const int32_t n = truncate_to_int(spread_value(v, map.vspread, 30.0) + 64.0);
    const int32_t velocity = truncate_to_int(static_cast<double>(vfactor) * n);
    return velocity > 127 ? 127 : velocity;
}

uint32_t make_note(TurtleState& turtle, float drawlength, const InterpretLimits& limits,
                   int channel) {
    const maps::MusicMap& map = maps::music_maps[turtle.map];
    // A negative colour would give a negative remainder: fold it into 0 to 126 as well.
    const int32_t program = ((turtle.color % 127) + 127) % 127;
    const uint32_t d = static_cast<uint32_t>(duration_ticks(
        map, read_variable(map.durationVar, turtle, drawlength, limits), turtle.dfactor));
    const Ticks t = turtle.time;
    const int32_t key = pitch_value(map, read_variable(map.pitchVar, turtle, drawlength, limits),
                                    turtle.transposition) &
                        127;
    const int32_t velocity =
        volume_value(map, read_variable(map.volumeVar, turtle, drawlength, limits),
                     turtle.vfactor) &
        127;
    if (key != 0)
        insert_note(channel, static_cast<uint8_t>(program), static_cast<uint8_t>(key),
                    static_cast<uint8_t>(velocity), t, d);
    turtle.time += d;
    return d;
}

uint32_t make_rest(TurtleState& turtle, float drawlength, const InterpretLimits& limits) {
    const maps::MusicMap& map = maps::music_maps[turtle.map];
    const uint32_t d = static_cast<uint32_t>(duration_ticks(
        map, read_variable(map.durationVar, turtle, drawlength, limits), turtle.dfactor));
    turtle.time += d;
    return d;
}

PassMap pass_maps[maps::kMapCount];
PassNotes pass_notes{nullptr, -1, -1, nullptr, 0, 0};

namespace {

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

PassVariable pass_variable(int index, float spread, const InterpretLimits& limits) {
    PassVariable v{kNeutral, 0, 0.0, 0.0, static_cast<double>(spread)};
    if (index < 0 || index >= kLimitVariables) return v;
    const double minimum = limits.minimum[index], maximum = limits.maximum[index];
    v.width = maximum - minimum;
    v.middle = (maximum + minimum) / 2.0;
    if (!(v.width > kMinimumWidth)) return v;
    v.kind = index == 13 ? kDrawLength : kTurtleField;
    if (v.kind == kTurtleField) v.offset = static_cast<uint32_t>(field_offset(index));
    return v;
}

}  // namespace

void prepare_pass_notes(const InterpretLimits& limits) {
    for (int i = 0; i < maps::kMapCount; ++i) {
        const maps::MusicMap& map = maps::music_maps[i];
        PassMap& pass = pass_maps[i];
        pass.pitch = pass_variable(map.pitchVar, map.pspread, limits);
        pass.volume = pass_variable(map.volumeVar, map.vspread, limits);
        pass.duration = pass_variable(map.durationVar, map.dspread, limits);
        pass.dfactor_bits = kNoFactor;
        pass.vfactor_bits = kNoFactor;
        pass.music = &map;
        pass.fields = pass.pitch.kind == kTurtleField && pass.volume.kind == kTurtleField;
        pass.steady = pass.pitch.kind != kDrawLength && pass.volume.kind != kDrawLength;
        pass.keys_made = false;
    }
    pass_notes = PassNotes{nullptr, -1, -1, nullptr, 0, 0};
    take_colour(0);
}

int32_t new_velocity(PassMap& pass, const TurtleState& t) {
    const int32_t velocity = velocity_of(0.0, t.vfactor);
    uint32_t bits;
    std::memcpy(&bits, &t.vfactor, sizeof bits);
    pass.vfactor_bits = bits;
    pass.neutral_velocity = static_cast<uint32_t>(velocity);
    return velocity;
}

void take_colour(int32_t colour) {
    // A negative colour would give a negative remainder: fold it into 0 to 126 as well.
    pass_notes.colour = colour;
    const int32_t program = ((colour % 127) + 127) % 127;
    pass_notes.on_word = note_on_word(0, static_cast<uint8_t>(program), 0, 0);
}

uint32_t far_key(const PassMap& pass, int32_t n) {
    const maps::MusicMap& map = *pass.music;
    return static_cast<uint32_t>(BASE_PITCH) + static_cast<uint32_t>(map.transpose) +
           static_cast<uint32_t>(map.scaleFn(n, *map.scale));
}

uint32_t new_duration(PassMap& pass, const TurtleState& t, float drawlength) {
    const uint32_t d = pass_duration(pass, t, drawlength);
    if (pass.duration.kind == kNeutral) {
        uint32_t bits;
        std::memcpy(&bits, &t.dfactor, sizeof bits);
        pass.dfactor_bits = bits;
        pass.neutral_duration = d;
    }
    return d;
}

uint32_t make_other_note(TurtleState& turtle, float drawlength, int channel) {
    PassMap& pass = pass_maps[turtle.map];
    if (!pass.keys_made) {
        // The scale function depends on the note value and the scale alone.
        for (int n = -kRememberedNotes / 2; n < kRememberedNotes / 2; ++n)
            pass.keys[n + kRememberedNotes / 2] = static_cast<uint8_t>(far_key(pass, n) & 127);
        pass.keys_made = true;
    }
    if (pass.fields) {
        pass_notes.fields_map = &pass;
        pass_notes.fields_index = turtle.map;
        return make_pass_note(turtle, drawlength, channel);
    }
    if (pass.steady) {
        pass_notes.steady_map = &pass;
        pass_notes.steady_index = turtle.map;
        return make_pass_note(turtle, drawlength, channel);
    }
    if (turtle.color != pass_notes.colour) take_colour(turtle.color);
    const uint32_t d = map_duration(pass, turtle, drawlength);
    const Ticks t = turtle.time;
    turtle.time = t + d;
    const int32_t n = pass_truncate(pass_spread(pass.pitch, turtle, drawlength, 30.0));
    const uint32_t key = (pass_key(pass, n) + static_cast<uint32_t>(turtle.transposition)) & 127;
    if (key == 0) return d;
    int32_t velocity;
    uint32_t bits;
    std::memcpy(&bits, &turtle.vfactor, sizeof bits);
    if (bits == pass.vfactor_bits) {
        velocity = static_cast<int32_t>(pass.neutral_velocity);
    } else {
        velocity = pass_velocity(pass, turtle, drawlength);
        if (pass.volume.kind == kNeutral) {
            pass.vfactor_bits = bits;
            pass.neutral_velocity = static_cast<uint32_t>(velocity);
        }
    }
    insert_note_word(channel, pass_on_word(channel, key, velocity), t, d);
    return d;
}

}  // namespace interp
