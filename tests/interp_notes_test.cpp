// Tests of the note formulas: pitch, duration, volume and the maps' variables.
#include <cmath>
#include <random>
#include <vector>

#include "interp/notes.h"
#include "interp_fixture.h"

namespace {

using interp_test::Event;
using interp_test::events_of;
using interp_test::Interp;

// A variable's value and limits.
struct Reading {
    float value;
    float minimum;
    float maximum;
};

const Reading kAtMaximum = {3, -1, 3};
const Reading kAtMinimum = {-1, -1, 3};
const Reading kInMiddle = {1, -1, 3};
const Reading kNoWidth = {5, 2, 2};
const Reading kTinyWidth = {0.00001f, 0, 0.00001f};  // w = float 0.00001: neutral
const Reading kSmallWidth = {2.0001f, 2, 2.0001f};

// What the note formula gives a turtle whose x has the reading's value and limits, through
// map 0 with x as its pitch, duration and volume variable.
struct Formula {
    uint32_t key;
    uint32_t duration;
    int32_t velocity;
};

Formula formula(const Reading& r, float factor = 1, int32_t transposition = 0) {
    maps::MusicMap& map = maps::music_maps[0];
    map.pitchVar = map.durationVar = map.volumeVar = 0;
    interp::InterpretLimits limits;
    interp::init_interpret_limits(limits, 1);
    limits.minimum[0] = r.minimum;
    limits.maximum[0] = r.maximum;
    interp::NoteState notes;
    interp::prepare_notes(notes, maps::music_maps, limits);
    interp::NoteMap& m = notes.maps[0];
    interp::make_keys(m);
    interp::TurtleState t = interp::initial_turtle(90, 1);
    t.x = r.value;
    t.dfactor = t.vfactor = factor;
    t.transposition = transposition;
    return {interp::note_key(m, t, 10), interp::note_duration(m, t, 10),
            interp::note_velocity(m, t, 10)};
}

struct FormulaCase {
    const char* what;
    Reading v;
    float spread;
    float factor;  // dfactor or vfactor
    int32_t want;
};

TEST_F(Interp, PitchFormula) {
    maps::MusicMap& map = maps::music_maps[0];
    map.scaleFn = maps::ignore;
    const FormulaCase cases[] = {
        {"maximum", kAtMaximum, 1, 0, 75},    {"minimum", kAtMinimum, 1, 0, 173},
        {"middle", kInMiddle, 1, 0, 60},      {"no width", kNoWidth, 1, 0, 60},
        {"tiny width", kTinyWidth, 1, 0, 60}, {"small width", kSmallWidth, 1, 0, 75},
        {"spread 4", kAtMaximum, 4, 0, 120},  {"spread -2", kAtMaximum, -2, 0, 60 + (-30 & 127)},
    };
    for (const FormulaCase& c : cases) {
        map.pspread = c.spread;
        EXPECT_EQ(formula(c.v).key, static_cast<uint32_t>(c.want & 127)) << c.what;
    }
    map.pspread = 1;
    map.transpose = -7;
    EXPECT_EQ(formula(kNoWidth, 1, 3).key, 56u);
    // With the default "slide to" on Major, n = 15 slides to 16 (the E above).
    maps::init_maps();
    EXPECT_EQ(formula(kAtMaximum).key, 76u);
    EXPECT_EQ(formula(kNoWidth).key, 60u);
    maps::music_maps[0].scaleFn = maps::constant;
    EXPECT_EQ(formula(kAtMaximum, 1, 2).key, 62u);
}

TEST_F(Interp, DurationFormula) {
    maps::MusicMap& map = maps::music_maps[0];
    const FormulaCase cases[] = {
        {"maximum", kAtMaximum, 1, 1, 67},
        {"minimum", kAtMinimum, 1, 1, 33},
        {"middle", kInMiddle, 1, 1, 48},
        {"no width", kNoWidth, 8, 1, 48},
        {"dfactor 0.5", kInMiddle, 1, 0.5f, 24},
        {"spread 2 at max", kAtMaximum, 2, 1, 96},
        {"spread -2 at max", kAtMaximum, -2, 1, 24},
        {"dfactor 0", kAtMaximum, 1, 0, 0},
        // What one step of a MIDI file holds, and no more.
        {"just fits", kNoWidth, 1, 5592405.0f, 268435440},
        {"too long", kNoWidth, 1, 1e9f, 0x0FFFFFFF},
        {"past 32 bits", kNoWidth, 1, 1e30f, 0x0FFFFFFF},
        {"infinite", kNoWidth, 1, INFINITY, 0x0FFFFFFF},
        {"huge exponent", kAtMaximum, 200, 1, 0x0FFFFFFF},
    };
    for (const FormulaCase& c : cases) {
        map.dspread = c.spread;
        EXPECT_EQ(formula(c.v, c.factor).duration, static_cast<uint32_t>(c.want)) << c.what;
    }
    map.dspread = 1;
    map.dmultiplier = 16;  // shown as 4.0: a half note
    EXPECT_EQ(formula(kInMiddle).duration, 192u);
    map.dmultiplier = 0;
    EXPECT_EQ(formula(kInMiddle).duration, 0u);
}

TEST_F(Interp, VolumeFormula) {
    maps::MusicMap& map = maps::music_maps[0];
    const FormulaCase cases[] = {
        {"maximum", kAtMaximum, 1, 1, 79},
        {"minimum", kAtMinimum, 1, 1, 49},
        {"middle", kInMiddle, 1, 1, 64},
        {"no width", kNoWidth, 1, 1, 64},
        {"vfactor 2", kAtMaximum, 1, 2, 127},
        {"vfactor 0.5", kAtMaximum, 1, 0.5f, 39},
        {"spread -1", kAtMaximum, -1, 1, 49},
        {"spread 8 at min", kAtMinimum, 8, 1, -56},
        // Products and levels past 32 bits are bounded as they are; below, only the low
        // seven bits of the truncation matter.
        {"vfactor 4e7", kNoWidth, 1, 4e7f, 127},
        {"level past 32 bits", kAtMaximum, 1e9f, 1, 127},
        {"far below", kAtMinimum, 1e9f, 1, -14999999936 % 128},
        {"infinitely below", kInMiddle, 1, -INFINITY, INT32_MIN},
    };
    for (const FormulaCase& c : cases) {
        map.vspread = c.spread;
        EXPECT_EQ(formula(c.v, c.factor).velocity, c.want) << c.what;
    }
}

TEST_F(Interp, NothingIsNeutralAndVariablesReadTheirFields) {
    interp::TurtleState t = interp::initial_turtle(90, 1);
    t.fdirection.z = 0.5f;
    t.ldirection.y = -0.25f;
    t.length = 3;
    t.thickness = 4;
    EXPECT_EQ(interp::variable_value(t, 7.0f, 5), 0.5f);
    EXPECT_EQ(interp::variable_value(t, 7.0f, 10), -0.25f);
    EXPECT_EQ(interp::variable_value(t, 7.0f, interp::kLengthLimit), 3.0f);
    EXPECT_EQ(interp::variable_value(t, 7.0f, interp::kDrawLengthLimit), 7.0f);
    EXPECT_EQ(interp::variable_value(t, 7.0f, interp::kThicknessLimit), 4.0f);
    EXPECT_EQ(interp::variable_value(t, 7.0f, maps::kNothing), 0.0f);
    maps::music_maps[0].pitchVar = maps::kNothing;
    maps::music_maps[0].durationVar = interp::kDrawLengthLimit;
    maps::music_maps[0].volumeVar = 5;
    interp::InterpretLimits limits;
    interp::init_interpret_limits(limits, 1);
    limits.minimum[5] = -1;
    limits.maximum[5] = 2;
    limits.maximum[interp::kDrawLengthLimit] = 20;
    interp::NoteState notes;
    interp::prepare_notes(notes, maps::music_maps, limits);
    EXPECT_EQ(notes.maps[0].pitch.kind, interp::kNeutral);
    EXPECT_EQ(notes.maps[0].duration.kind, interp::kDrawLength);
    EXPECT_EQ(notes.maps[0].volume.kind, interp::kTurtleField);
    EXPECT_EQ(notes.maps[0].volume.middle, 0.5);
    EXPECT_EQ(notes.maps[0].volume.width, 3.0);
}

TEST_F(Interp, SingleMoveMakesOneEighthNoteOnChannelZero) {
    ASSERT_EQ(notes("F"), interp::kPassDone);
    const std::vector<Event> want = {{0, 0xC0, 0, 0}, {0, 0x90, 60, 64}, {48, 0x80, 60, 0}};
    EXPECT_EQ(events_of(interp::midinotelist[0]), want);
    EXPECT_EQ(interp::current_piece.total_time, 48u);
    EXPECT_TRUE(interp::list_enabled(0));
    for (int ch = 1; ch < interp::kChannelCount; ++ch) {
        EXPECT_FALSE(interp::list_enabled(ch)) << ch;
        EXPECT_EQ(interp::midinotelist[ch].first, nullptr) << ch;
    }
}

struct PieceCase {
    const char* production;
    std::vector<Event> channel0;
    std::vector<Event> channel1;
    uint32_t total_time;
};

TEST_F(Interp, PiecesPutTheirEventsInOrder) {
    const Event pc0 = {0, 0xC0, 0, 0}, on0 = {0, 0x90, 60, 64};
    const PieceCase cases[] = {
        // The block sounds together with what follows it, on the next channel.
        {"{F}F",
         {pc0, on0, {48, 0x80, 60, 0}},
         {{0, 0xC1, 0, 0}, {0, 0x91, 60, 64}, {48, 0x81, 60, 0}},
         48},
        // A branch keeps its time: the second note follows the first.
        {"[F]F",
         {pc0, on0, {48, 0x80, 60, 0}, {48, 0xC0, 0, 0}, {48, 0x90, 60, 64}, {96, 0x80, 60, 0}},
         {},
         96},
        {"FF",
         {pc0, on0, {48, 0x80, 60, 0}, {48, 0xC0, 0, 0}, {48, 0x90, 60, 64}, {96, 0x80, 60, 0}},
         {},
         96},
        // At the very start of a list the later pair goes in front of the events of its time.
        {"{(1)c(5)F}F",
         {pc0, on0, {0, 0xC0, 5, 0}, on0, {48, 0x80, 60, 0}, {48, 0x80, 60, 0}},
         {},
         48},
        {"c(130)F", {{0, 0xC0, 3, 0}, on0, {48, 0x80, 60, 0}}, {}, 48},
        {"c(127)F", {pc0, on0, {48, 0x80, 60, 0}}, {}, 48},
        {"c(-5)F", {{0, 0xC0, 122, 0}, on0, {48, 0x80, 60, 0}}, {}, 48},
        // Key 128 & 127 = 0 makes no event, but the time goes on.
        {"t(68)Ft(0)F", {{48, 0xC0, 0, 0}, {48, 0x90, 60, 64}, {96, 0x80, 60, 0}}, {}, 96},
        {"t(3)F", {pc0, {0, 0x90, 63, 64}, {48, 0x80, 63, 0}}, {}, 48},
        {"T(3)FTF",
         {pc0, on0, {48, 0x80, 60, 0}, {48, 0xC0, 0, 0}, {48, 0x90, 60, 64}, {96, 0x80, 60, 0}},
         {},
         96},
        // Rests advance the time without events; g never sounds.
        {"fgfF", {{144, 0xC0, 0, 0}, {144, 0x90, 60, 64}, {192, 0x80, 60, 0}}, {}, 192},
        {"{f}", {}, {{0, 0xC1, 0, 0}, {0, 0x91, 60, 64}, {48, 0x81, 60, 0}}, 48},
        {"d(0.5)FdF",
         {pc0, on0, {24, 0x80, 60, 0}, {24, 0xC0, 0, 0}, {24, 0x90, 60, 64}, {72, 0x80, 60, 0}},
         {},
         72},
        // The time stack: back to where the backslash stood, on the channel it names.
        {"F\\(2)F/*(1)F",
         {pc0, on0, {48, 0x80, 60, 0}, {48, 0xC0, 0, 0}, {48, 0x90, 60, 64}, {96, 0x80, 60, 0}},
         {{48, 0xC1, 0, 0}, {48, 0x91, 60, 64}, {96, 0x81, 60, 0}},
         96},
    };
    for (const PieceCase& c : cases) {
        interp::reset_turtle_stacks();
        ASSERT_EQ(notes(c.production), interp::kPassDone) << c.production;
        EXPECT_EQ(events_of(interp::midinotelist[0]), c.channel0) << c.production;
        EXPECT_EQ(events_of(interp::midinotelist[1]), c.channel1) << c.production;
        EXPECT_EQ(interp::list_enabled(0), !c.channel0.empty()) << c.production;
        EXPECT_EQ(interp::list_enabled(1), !c.channel1.empty()) << c.production;
        EXPECT_EQ(interp::current_piece.total_time, c.total_time) << c.production;
    }
}

// Values no 32-bit integer holds: a loud note stays loud, and a channel, program, key or
// map is the documented remainder of the value as written, not of a rounded or wrapped one.
TEST_F(Interp, WideValuesKeepTheirBoundsAndRemainders) {
    struct Case {
        const char* production;
        int channel;
        int program;
        int key;
        int velocity;
    } cases[] = {
        {"v(40000000)F", 0, 0, 60, 127},
        {"{(4294967296)F", 15, 0, 60, 64},
        {"*(4294967297)F", 0, 0, 60, 64},  // single precision would round it to 2^32
        {"\\(3000000000)F", 15, 0, 60, 64},
        {"{(-5000000000)F", 1, 0, 60, 64},
        {"c(3000000000)F", 0, 31, 60, 64},
        {"c(3000000000)cF", 0, 100, 60, 64},
        {"c(100000000000000000000)F", 0, 38, 60, 64},
        {"c(2147483647)cF", 0, 0, 60, 64},  // the next colour wraps as the 32-bit sum does
        {"t(3000000005)F", 0, 0, 65, 64},
        {"t(-3000000000)F", 0, 0, 60, 64},
    };
    for (const Case& c : cases) {
        interp::reset_turtle_stacks();
        ASSERT_EQ(notes(c.production), interp::kPassDone) << c.production;
        const std::vector<Event> got = events_of(interp::midinotelist[c.channel]);
        ASSERT_EQ(got.size(), 3u) << c.production;
        EXPECT_EQ(got[0].data1, c.program) << c.production;
        EXPECT_EQ(got[1].data1, c.key) << c.production;
        EXPECT_EQ(got[1].data2, c.velocity) << c.production;
    }
    for (const char* production : {"m(3000000003)", "m(-3000000007)"}) {
        ASSERT_EQ(limits(production), interp::kPassDone);
        EXPECT_EQ(final_state().map, 3) << production;
    }
}

TEST_F(Interp, StacksAndMapsShapeTheNotes) {
    maps::music_maps[0].transposeStack = 1;
    ASSERT_EQ(notes("T(3)FTF"), interp::kPassDone);
    std::vector<Event> got = events_of(interp::midinotelist[0]);
    ASSERT_EQ(got.size(), 6u);
    EXPECT_EQ(got[1].data1, 63);
    EXPECT_EQ(got[4].data1, 60);

    maps::init_maps();
    maps::music_maps[0].factorStacks = 1;
    interp::reset_turtle_stacks();
    ASSERT_EQ(notes("D(0.5)FDF"), interp::kPassDone);
    EXPECT_EQ(interp::current_piece.total_time, 72u);

    maps::init_maps();
    maps::music_maps[3].transpose = 12;
    ASSERT_EQ(notes("[m(3)F]F"), interp::kPassDone);
    got = events_of(interp::midinotelist[0]);
    ASSERT_EQ(got.size(), 6u);
    EXPECT_EQ(got[1].data1, 72) << "through map 3";
    EXPECT_EQ(got[4].data1, 60) << "through map 0, in force before the [";
}

TEST_F(Interp, VariablesAreScaledAgainstTheLimitsOfTheLimitsPass) {
    // Pitch from x: the path goes right to 10 and back to 0, so n is 15 and then -15
    // against the limits 0 .. 10; slid onto Major they give 76 and 60 + 113 (key 45).
    ASSERT_EQ(notes("-F+(180)F"), interp::kPassDone);
    const std::vector<Event> got = events_of(interp::midinotelist[0]);
    ASSERT_EQ(got.size(), 6u);
    EXPECT_EQ(got[1].data1, 76);
    EXPECT_EQ(got[4].data1, (60 + maps::slide_to(-15, maps::builtin_scales[1].scale)) & 127);
    EXPECT_EQ(got[4].data1, 45);
    // Volume from forward x, which has both ends at 1 and -1 after the first move.
    EXPECT_EQ(interp::current_piece.limits.minimum[3],
              interp::current_piece.limits.maximum[3] - 2.0f);
    EXPECT_EQ(got[1].data2, 79);
    EXPECT_EQ(got[4].data2, 49);
}

}  // namespace

namespace {

// A turtle somewhere inside (and a little outside) the limits below.
interp::TurtleState random_turtle(std::mt19937& random) {
    auto within = [&](float low, float high) {
        return low + (high - low) * static_cast<float>(random() % 1201) / 1000.0f - 0.1f;
    };
    interp::TurtleState t = interp::initial_turtle(25.0, 1.0f);
    float* fields[] = {&t.x,
                       &t.y,
                       &t.z,
                       &t.fdirection.x,
                       &t.fdirection.y,
                       &t.fdirection.z,
                       &t.udirection.x,
                       &t.udirection.y,
                       &t.udirection.z,
                       &t.ldirection.x,
                       &t.ldirection.y,
                       &t.ldirection.z,
                       &t.length,
                       &t.thickness};
    for (float* f : fields) *f = within(-3.0f, 7.0f);
    t.color = static_cast<int32_t>(random() % 600) - 100;
    t.transposition = static_cast<int32_t>(random() % 40) - 20;
    t.dfactor = within(0.2f, 3.0f);
    t.vfactor = within(0.2f, 2.0f);
    t.time = random() % 5000;
    return t;
}

// A note (or a rest) made by the formula alone, from notes prepared for it alone, into
// list channel: what make_note must make with what it remembers and its inline paths.
uint32_t formula_note(const interp::InterpretLimits& limits, interp::TurtleState& t,
                      float drawlength, int channel, bool rest = false) {
    interp::NoteState notes;
    interp::prepare_notes(notes, maps::music_maps, limits);
    interp::NoteMap& map = notes.maps[t.map];
    interp::make_keys(map);
    const uint32_t d = interp::note_duration(map, t, drawlength);
    const uint32_t key = interp::note_key(map, t, drawlength);
    if (!rest && key != 0)
        interp::insert_note(
            channel, static_cast<uint8_t>(((t.color % 127) + 127) % 127), static_cast<uint8_t>(key),
            static_cast<uint8_t>(interp::note_velocity(map, t, drawlength) & 127), t.time, d);
    t.time += d;
    return d;
}

}  // namespace

// The note pass works out the limits' widths and middles once and remembers durations,
// velocities, keys and programs; its notes, rests and times must be the formula's for
// every kind of variable (positions, directions, lengths, the draw length, "nothing", a
// neutral one), spread and scale.
TEST_F(Interp, PassNotesAreTheFormulas) {
    interp::InterpretLimits limits;
    for (int i = 0; i < interp::kLimitVariables; ++i) {
        limits.minimum[i] = -2.5f + 0.3f * static_cast<float>(i);
        limits.maximum[i] = limits.minimum[i] + 1.0f + 0.7f * static_cast<float>(i % 4);
    }
    limits.maximum[5] = limits.minimum[5];  // a neutral variable
    const maps::ScaleFunction functions[] = {maps::slide_to, maps::steps, maps::constant,
                                             maps::ignore};
    for (int m = 0; m < maps::kMapCount; ++m) {
        maps::MusicMap& map = maps::music_maps[m];
        map.pitchVar = (m * 3) % 16;
        map.durationVar = m == 4 ? 13 : (m * 5 + 2) % 16;
        map.volumeVar = m == 7 ? maps::kNothing : (m * 7 + 5) % 16;
        map.pspread = -2.0f + 0.45f * static_cast<float>(m);
        map.dspread = m % 3 == 0 ? 0.0f : 1.5f - 0.4f * static_cast<float>(m);
        map.vspread = 0.8f * static_cast<float>(m % 5) - 1.0f;
        map.dmultiplier = 1.0f + static_cast<float>(m);
        map.transpose = m - 4;
        map.scale = &maps::builtin_scales[m % maps::kBuiltinScaleCount].scale;
        map.scaleFn = functions[m % 4];
    }
    interp::NoteState notes;
    interp::prepare_notes(notes, maps::music_maps, limits);
    std::mt19937 random(11);
    std::vector<Event> made;
    for (int i = 0; i < 3000; ++i) {
        interp::TurtleState a = random_turtle(random);
        a.map = i % maps::kMapCount;
        interp::TurtleState b = a;
        const float drawlength = a.length * static_cast<float>(i % 3);
        if (i % 5 == 0) {
            EXPECT_EQ(interp::make_rest(notes, a, drawlength),
                      formula_note(limits, b, drawlength, 2, true));
        } else {
            EXPECT_EQ(interp::make_note(notes, a, drawlength, 1),
                      formula_note(limits, b, drawlength, 2));
        }
        EXPECT_EQ(a.time, b.time) << i;
    }
    // Lists 1 and 2 hold the same notes, each on its own channel.
    std::vector<Event> one = events_of(interp::midinotelist[1]);
    std::vector<Event> two = events_of(interp::midinotelist[2]);
    ASSERT_EQ(one.size(), two.size());
    EXPECT_GT(one.size(), 3000u);
    for (size_t i = 0; i < one.size(); ++i) {
        two[i].status = (two[i].status & 0xF0) | 1;
        EXPECT_EQ(one[i], two[i]) << i;
    }
}

// What the note pass works out from the maps (the keys of the note values, the remembered
// durations and velocities, which maps make their notes inline and how) holds for one pass:
// the next pass's notes follow the maps as they are then.
TEST_F(Interp, PassNotesFollowMapsChangedBetweenPasses) {
    interp::InterpretLimits limits;
    for (int i = 0; i < interp::kLimitVariables; ++i) {
        limits.minimum[i] = -1.0f;
        limits.maximum[i] = 1.0f;
    }
    limits.minimum[13] = limits.maximum[13] = 10.0f;  // the draw length: neutral
    maps::MusicMap& map = maps::music_maps[0];
    map.pitchVar = 0;
    map.durationVar = 13;
    map.volumeVar = 3;
    map.pspread = 2.0f;
    interp::TurtleState turtle = interp::initial_turtle(25.0, 1.0f);
    turtle.x = 0.4f;
    turtle.fdirection.x = -0.3f;
    for (int pass = 0; pass < 4; ++pass) {
        if (pass == 1) {  // other keys and durations
            map.transpose = 7;
            map.scale = &maps::builtin_scales[2].scale;
            map.scaleFn = maps::steps;
            map.dmultiplier *= 3.0f;
        } else if (pass == 2) {  // a pitch of no variable, the middle of a scale's gap
            map.pitchVar = maps::kNothing;
            map.scale = &maps::builtin_scales[3].scale;
            map.scaleFn = maps::slide_to;
        } else if (pass == 3) {  // a volume of no variable
            map.pitchVar = 0;
            map.volumeVar = maps::kNothing;
        }
        interp::NoteState notes;
        interp::prepare_notes(notes, maps::music_maps, limits);
        for (int i = 0; i < 2; ++i) {
            turtle.vfactor = 1.0f + 0.5f * static_cast<float>(i);
            interp::TurtleState a = turtle;
            interp::TurtleState b = turtle;
            EXPECT_EQ(interp::make_note(notes, a, 10.0f, 1), formula_note(limits, b, 10.0f, 2))
                << pass;
            turtle.time = a.time;
        }
    }
    std::vector<Event> one = events_of(interp::midinotelist[1]);
    std::vector<Event> two = events_of(interp::midinotelist[2]);
    ASSERT_EQ(one.size(), 24u);
    for (Event& e : two) e.status = (e.status & 0xF0) | 1;
    EXPECT_EQ(one, two);
}
