// What prepare_notes works out for a pass, and the slower parts of making a note: the
// notes of maps that are not inline, new durations, velocities and programs.
#include "interp/notes.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "interp/event_list.h"

namespace interp {

namespace {

NoteVariable note_variable(int index, float spread, const InterpretLimits& limits) {
    NoteVariable v{kNeutral, 0, 0.0, 0.0, static_cast<double>(spread)};
    if (index < 0 || index >= kLimitVariables) return v;
    const double minimum = limits.minimum[index], maximum = limits.maximum[index];
    v.width = maximum - minimum;
    v.middle = (maximum + minimum) / 2.0;
    if (!(v.width > kMinimumWidth)) return v;
    const uint32_t field = kVariableFields[index];
    v.kind = field == kDrawLengthField ? kDrawLength : kTurtleField;
    if (v.kind == kTurtleField) v.offset = field;
    return v;
}

}  // namespace

void prepare_notes(NoteState& notes, const maps::MusicMap* music, const InterpretLimits& limits) {
    for (int i = 0; i < maps::kMapCount; ++i) {
        const maps::MusicMap& source = music[i];
        NoteMap& map = notes.maps[i];
        map.pitch = note_variable(source.pitchVar, source.pspread, limits);
        map.volume = note_variable(source.volumeVar, source.vspread, limits);
        map.duration = note_variable(source.durationVar, source.dspread, limits);
        map.dfactor_bits = kNoFactor;
        map.vfactor_bits = kNoFactor;
        map.music = &source;
        map.fields = map.pitch.kind == kTurtleField && map.volume.kind == kTurtleField;
        map.steady = map.pitch.kind != kDrawLength && map.volume.kind != kDrawLength;
        map.keys_made = false;
    }
    notes.fields_map = notes.steady_map = nullptr;
    notes.fields_index = notes.steady_index = -1;
    take_colour(notes, 0);
}

int32_t wide_velocity(double e, float vfactor) {
    // A level of no number (a spread of 0 times an infinite width) stays the 32-bit
    // truncation's INT32_MIN.
    const double sum = e + 64.0;
    const double level = sum == sum ? std::trunc(sum) : static_cast<double>(INT32_MIN);
    const double product = static_cast<double>(vfactor) * level;
    if (product >= 128.0) return 127;
    if (product > -2147483649.0) return static_cast<int32_t>(product);
    // No number, or an infinity below (an infinite factor), which has no low bits: the
    // 32-bit truncation's INT32_MIN, as the processor's conversion gives.
    if (product != product || product == -HUGE_VAL) return INT32_MIN;
    // Far below: a value with the low seven bits of the truncated product, all that is
    // kept of a velocity under 0.
    return static_cast<int32_t>(std::fmod(std::trunc(product), 128.0));
}

int32_t new_velocity(NoteMap& map, const TurtleState& t) {
    const int32_t velocity = velocity_of(0.0, t.vfactor);
    uint32_t bits;
    std::memcpy(&bits, &t.vfactor, sizeof bits);
    map.vfactor_bits = bits;
    map.neutral_velocity = static_cast<uint32_t>(velocity);
    return velocity;
}

void take_colour(NoteState& notes, int32_t colour) {
    // A negative colour would give a negative remainder: fold it into 0 to 126 as well.
    notes.colour = colour;
    const int32_t program = ((colour % 127) + 127) % 127;
    notes.on_word = note_on_word(0, static_cast<uint8_t>(program), 0, 0);
}

uint32_t far_key(const NoteMap& map, int32_t n) {
    const maps::MusicMap& music = *map.music;
    return static_cast<uint32_t>(BASE_PITCH) + static_cast<uint32_t>(music.transpose) +
           static_cast<uint32_t>(music.scaleFn(n, *music.scale));
}

void make_keys(NoteMap& map) {
    if (map.keys_made) return;
    for (int n = -kRememberedNotes / 2; n < kRememberedNotes / 2; ++n)
        map.keys[n + kRememberedNotes / 2] = static_cast<uint8_t>(far_key(map, n) & 127);
    map.keys_made = true;
}

uint32_t new_duration(NoteMap& map, const TurtleState& t, float drawlength) {
    const uint32_t d = note_duration(map, t, drawlength);
    if (map.duration.kind == kNeutral) {
        uint32_t bits;
        std::memcpy(&bits, &t.dfactor, sizeof bits);
        map.dfactor_bits = bits;
        map.neutral_duration = d;
    }
    return d;
}

GeometryNotes geometry_notes(NoteState& notes, const TurtleState& t, float drawlength, int floats) {
    GeometryNotes g;
    NoteMap& map = notes.maps[t.map];
    make_keys(map);
    // A variable varies from move to move when it reads a float of the recorded geometry.
    const auto float_of = [&](const NoteVariable& v) {
        if (v.kind != kTurtleField) return -1;
        const size_t at = (v.offset - offsetof(TurtleState, x)) / sizeof(float);
        return v.offset >= offsetof(TurtleState, x) && at < static_cast<size_t>(floats)
                   ? static_cast<int32_t>(at)
                   : -1;
    };
    g.map = &map;
    g.pitch_float = float_of(map.pitch);
    g.volume_float = float_of(map.volume);
    g.duration_float = float_of(map.duration);
    g.key_bits = key_bits_of(note_key(map, t, drawlength));
    g.velocity_bits = velocity_bits_of(note_velocity(map, t, drawlength));
    g.duration = note_duration(map, t, drawlength);
    g.transposition = static_cast<uint32_t>(t.transposition);
    for (int i = 0; i < kRememberedNotes; ++i)
        g.keys[i] = static_cast<uint16_t>(key_bits_of((map.keys[i] + g.transposition) & 127));
    g.dfactor = t.dfactor;
    g.vfactor = t.vfactor;
    take_colour(notes, t.color);
    g.on_word = notes.on_word | static_cast<uint32_t>(t.channel);
    return g;
}

void start_velocity_memo(VelocityMemo& memo, const NoteVariable& volume, float vfactor) {
    memo.volume = volume;
    memo.vfactor = vfactor;
    // Only a turtle field's memo is read: the spread of another kind could divide by a
    // width of 0.
    const uint32_t velocity_bits =
        volume.kind == kTurtleField
            ? velocity_bits_of(velocity_of(spread_of(memo.volume, 0.0f, 30.0), memo.vfactor))
            : 0;
    for (int i = 0; i < kRememberedVelocities; ++i) {
        memo.bits[i] = 0;
        memo.velocity_bits[i] = velocity_bits;
    }
}

uint32_t remember_velocity(VelocityMemo& memo, uint32_t bits, uint32_t slot) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    const uint32_t velocity_bits =
        velocity_bits_of(velocity_of(spread_of(memo.volume, value, 30.0), memo.vfactor));
    memo.bits[slot] = bits;
    memo.velocity_bits[slot] = velocity_bits;
    return velocity_bits;
}

uint32_t make_other_note(NoteState& notes, TurtleState& turtle, float drawlength, int channel) {
    NoteMap& map = notes.maps[turtle.map];
    make_keys(map);
    if (map.fields) {
        notes.fields_map = &map;
        notes.fields_index = turtle.map;
        return make_note(notes, turtle, drawlength, channel);
    }
    if (map.steady) {
        notes.steady_map = &map;
        notes.steady_index = turtle.map;
        return make_note(notes, turtle, drawlength, channel);
    }
    if (turtle.color != notes.colour) take_colour(notes, turtle.color);
    const uint32_t d = map_duration(map, turtle, drawlength);
    const Ticks t = turtle.time;
    turtle.time = t + d;
    const uint32_t key = note_key(map, turtle, drawlength);
    if (key == 0) return d;
    int32_t velocity;
    uint32_t bits;
    std::memcpy(&bits, &turtle.vfactor, sizeof bits);
    if (bits == map.vfactor_bits) {
        velocity = static_cast<int32_t>(map.neutral_velocity);
    } else {
        velocity = note_velocity(map, turtle, drawlength);
        if (map.volume.kind == kNeutral) {
            map.vfactor_bits = bits;
            map.neutral_velocity = static_cast<uint32_t>(velocity);
        }
    }
    insert_note_word(channel, note_on(notes, channel, key, velocity), t, d);
    return d;
}

}  // namespace interp
