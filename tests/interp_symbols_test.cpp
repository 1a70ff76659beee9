// Tests of what each turtle symbol does to the turtle and the notes.
#include <cmath>

#include "base/random.h"
#include "interp/turtle_state.h"
#include "interp_fixture.h"

namespace {

using interp::Vec3;
using interp_test::Interp;

// With a start of 1, the thickness expected after "!" or "?" is simply the factor or the parameter
// itself.
constexpr float kThickness = 1.0f;

// One production, run as a pass of its own, and what it leaves behind. objects is the count in the
// current piece: F and Z add one each, while f, z and g add none outside braces.
struct MoveCase {
    const char* production;
    float y;           // the position after the move, which runs along the forward y axis
    float drawlength;  // the step
    int objects;
};

TEST_F(Interp, MovesStepByTheirParameterOrTheStateLength) {
    // A parameter of 0 or below counts as none, so F(-3) moves the state length of 10, and Z and z
    // move half of it. "FfZzg" adds 10 + 10 + 5 + 5 + 10 = 40, and its drawlength is that of the
    // last g. In "{f}" the closing brace restores y to 0 but drawlength stays 10. An open brace
    // makes f and z count one object, but not g.
    const MoveCase cases[] = {
        {"F", 10, 10, 1},  {"F(0)", 10, 10, 1},   {"F(-3)", 10, 10, 1}, {"F(2)", 2, 2, 1},
        {"F2", 2, 2, 1},   {"Z", 5, 5, 1},        {"Z(4)", 4, 4, 1},    {"f", 10, 10, 0},
        {"f(3)", 3, 3, 0}, {"z", 5, 5, 0},        {"g", 10, 10, 0},     {"g(3)", 3, 3, 0},
        {"{f}", 0, 10, 1}, {"{z(7)", 7, 7, 1},    {"{g", 10, 10, 0},    {"FfZzg", 40, 10, 2},
        {"'F", 9, 9, 1},   {"'Z", 4.5f, 4.5f, 1},
    };
    for (const MoveCase& c : cases) {
        // ASSERT and not EXPECT: after a pass that did not finish, the state read below would not
        // belong to this production.
        ASSERT_EQ(limits(c.production), interp::kPassDone) << c.production;
        EXPECT_FLOAT_EQ(final_state().y, c.y) << c.production;
        EXPECT_EQ(final_state().x, 0.0f) << c.production;
        EXPECT_FLOAT_EQ(interp::current_piece.end.drawlength, c.drawlength) << c.production;
        EXPECT_EQ(interp::current_piece.objects, c.objects) << c.production;
    }
}

// The tolerance is needed because a quarter turn in single precision leaves a cosine of about 4e-8
// where the expected vector has a plain 0.
void expect_vec(Vec3 got, Vec3 want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-6) << what;
    EXPECT_NEAR(got.y, want.y, 1e-6) << what;
    EXPECT_NEAR(got.z, want.z, 1e-6) << what;
}

// The forward, up and left vectors expected after the production. They start as (0, 1, 0), (1, 0,
// 0) and (0, 0, 1), the values the "$" case shows unchanged.
struct TurnCase {
    const char* production;
    Vec3 f, u, l;
};

TEST_F(Interp, TurnsFlipsAndTheBasicAngle) {
    const float s30 = 0.5f, c30 = static_cast<float>(std::sqrt(3.0) / 2),
                s5 = static_cast<float>(std::sin(5 * interp::kPi / 180)),
                c5 = static_cast<float>(std::cos(5 * interp::kPi / 180));
    // ";" without a usable parameter divides the basic angle by 0.9, so the following "+" turns by
    // 90 / 0.9 = 100 degrees. The cosine is then about -0.17, and forward points slightly
    // backwards.
    const float s = static_cast<float>(std::sin(90 / 0.9f * interp::kPi / 180)),
                c = static_cast<float>(std::cos(90 / 0.9f * interp::kPi / 180));
    // Each turn keeps one vector fixed: "+" and "-" left, "&" and "^" up, "<" and ">" forward. A
    // negative parameter turns the other way, and 0 means the basic angle. "|" is a half turn
    // about up and "%" one about forward, so each negates the other two vectors. ":(2)" doubles
    // the basic angle, which makes "+" turn by 180 degrees.
    const TurnCase cases[] = {
        {"+", {-1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {"+(0)", {-1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {"-", {1, 0, 0}, {0, -1, 0}, {0, 0, 1}},
        {"+(-30)", {s30, c30, 0}, {c30, -s30, 0}, {0, 0, 1}},
        {"-(-30)", {-s30, c30, 0}, {c30, s30, 0}, {0, 0, 1}},
        {"A(-5)", {s5, c5, 0}, {c5, -s5, 0}, {0, 0, 1}},  // A and "(" skipped, "-" turns by 5
        {"&", {0, 0, 1}, {1, 0, 0}, {0, -1, 0}},
        {"^", {0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
        {"<", {0, 1, 0}, {0, 0, -1}, {1, 0, 0}},
        {">", {0, 1, 0}, {0, 0, 1}, {-1, 0, 0}},
        {";+", {-s, c, 0}, {c, s, 0}, {0, 0, 1}},
        {";(0)+", {-s, c, 0}, {c, s, 0}, {0, 0, 1}},
        {";(-1)+", {1, 0, 0}, {0, -1, 0}, {0, 0, 1}},  // every plain turn goes the other way
        {":(2)+", {0, -1, 0}, {-1, 0, 0}, {0, 0, 1}},
        {"|", {0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
        {"%", {0, 1, 0}, {-1, 0, 0}, {0, 0, -1}},
        {"-$", {1, 0, 0}, {0, -1, 0}, {0, 0, 1}},  // forward z is 0: $ changes nothing
        {"$", {0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
    };
    for (const TurnCase& t : cases) {
        ASSERT_EQ(limits(t.production), interp::kPassDone) << t.production;
        expect_vec(final_state().fdirection, t.f, std::string(t.production) + " forward");
        expect_vec(final_state().udirection, t.u, std::string(t.production) + " up");
        expect_vec(final_state().ldirection, t.l, std::string(t.production) + " left");
    }
}

// "$" acts only when forward has a z part, so both turns are needed first: "+(30)" tilts forward
// in the xy plane and "&(30)" then lifts it out, to about (-0.43, 0.75, 0.5).
TEST_F(Interp, LevellingPutsLeftIntoTheHorizontal) {
    ASSERT_EQ(limits("+(30)&(30)"), interp::kPassDone);
    // Kept as a copy, because the next pass replaces the final state. That pass repeats the same
    // turns, so this is forward as "$" finds it.
    const Vec3 f = final_state().fdirection;
    ASSERT_NE(f.x, 0.0f);
    ASSERT_NE(f.z, 0.0f);
    ASSERT_EQ(limits("+(30)&(30)$"), interp::kPassDone);
    // Forward cross the world's y axis is (-f.z, 0, f.x), here about (-0.5, 0, -0.43). Its length
    // is about 0.66: the vectors are not brought back to length 1, and the exact comparisons below
    // depend on that.
    const Vec3 l = interp::cross(f, {0, 1, 0});
    const Vec3 u = interp::cross(f, l);
    const interp::TurtleState& t = final_state();
    EXPECT_EQ(t.ldirection.x, l.x);
    EXPECT_EQ(t.ldirection.y, 0.0f);
    EXPECT_EQ(t.ldirection.z, l.z);
    EXPECT_EQ(t.udirection.x, u.x);
    EXPECT_EQ(t.udirection.y, u.y);
    EXPECT_EQ(t.udirection.z, u.z);
}

// The expected fields hold the resulting values, not factors; angle is in radians and is compared
// directly with the state's angle.
struct SizeCase {
    const char* production;
    float thickness;
    float length;
    float angle;  // times the basic angle's radians
};

TEST_F(Interp, SizeChangesUseTheirConstantsInTheirPrecision) {
    // 0.9f widened to double is not the double 0.9, and the comparisons below are exact. Writing
    // 0.9 here could change the last bit of an expected length or angle.
    const double shrink = 0.9f, grow = 1.0 / static_cast<double>(0.9f);
    const float a = interp::to_radians(90.0);
    // Rounds to single precision after each step, as the state does. "''" therefore rounds twice,
    // 10 to 9 and then to 8.1, instead of once after multiplying by both factors.
    const auto f = [](double v) { return static_cast<float>(v); };
    const SizeCase cases[] = {
        {"!", f(kThickness * 0.7), 10, a},
        {"!(-1)", f(kThickness * 0.7), 10, a},
        {"!(2.5)", 2.5f, 10, a},
        {"?", f(kThickness * 1.4285714285714286), 10, a},
        {"?(3)", 3, 10, a},
        {"\"", kThickness, f(10 * grow), a},
        {"\"(3)", kThickness, 30, a},
        {"'", kThickness, f(10 * shrink), a},
        {"'(0)", kThickness, f(10 * shrink), a},
        {"''", kThickness, f(f(10 * shrink) * shrink), a},
        {";", kThickness, 10, f(a * grow)},
        {":", kThickness, 10, f(a * shrink)},
        {":(-2)", kThickness, 10, f(a * -2.0)},
    };
    for (const SizeCase& c : cases) {
        ASSERT_EQ(limits(c.production), interp::kPassDone) << c.production;
        EXPECT_EQ(final_state().thickness, c.thickness) << c.production;
        EXPECT_EQ(final_state().length, c.length) << c.production;
        EXPECT_EQ(final_state().angle, c.angle) << c.production;
    }
}

struct MusicCase {
    const char* production;
    int color, map, transposition, channel, bracemode;
};

TEST_F(Interp, MusicStateChannelsAndSkippedCharacters) {
    // A plain c adds 2 to the colour, and 254 + 2 comes round to 1. Maps are taken modulo 10 into
    // 0 to 9, so 13 gives 3 and -3 gives 7. Channels are written from 1 but kept from 0, modulo
    // 16: "{(40)" gives 39 mod 16 = 7. "{" without a positive parameter takes the next channel,
    // from 15 back to 0, whereas "*" without one leaves the channel alone.
    const MusicCase cases[] = {
        {"ccc", 6, 0, 0, 0, 0},
        {"c(0)", 0, 0, 0, 0, 0},
        {"c(254)c", 1, 0, 0, 0, 0},
        {"c(1)c", 3, 0, 0, 0, 0},
        {"c(7.9)", 7, 0, 0, 0, 0},
        {"c(-5)", -5, 0, 0, 0, 0},
        {"m(13)", 0, 3, 0, 0, 0},
        {"m(5)m", 0, 0, 0, 0, 0},
        {"m(-3)", 0, 7, 0, 0, 0},
        {"m(-10)", 0, 0, 0, 0, 0},
        {"t(3)", 0, 0, 3, 0, 0},
        {"t(3)t", 0, 0, 0, 0, 0},
        {"t(-2.7)", 0, 0, -2, 0, 0},
        {"T(3)", 0, 0, 0, 0, 0},  // transposition stack off
        {"{", 0, 0, 0, 1, 1},
        {"{(16)", 0, 0, 0, 15, 1},
        {"{(16){", 0, 0, 0, 0, 1},
        {"{(17)", 0, 0, 0, 0, 1},
        {"{(40)", 0, 0, 0, 7, 1},
        {"{(0)", 0, 0, 0, 1, 1},
        {"{(3)c(9)}", 0, 0, 0, 0, 0},
        {"*(5)", 0, 0, 0, 4, 0},
        {"*(5)*(0)*", 0, 0, 0, 4, 0},
        {"*(18)", 0, 0, 0, 1, 0},
        {"\\(3)", 0, 0, 0, 2, 0},
        {"[c(4)m(2)t(1)]", 0, 0, 0, 0, 0},
        {"#)=,.@_`ABEGHIJ 0\x7f\x80\xff\x01Kk", 0, 0, 0, 0, 0},
    };
    for (const MusicCase& c : cases) {
        ASSERT_EQ(limits(c.production), interp::kPassDone) << c.production;
        const interp::TurtleState& t = final_state();
        EXPECT_EQ(t.color, c.color) << c.production;
        EXPECT_EQ(t.map, c.map) << c.production;
        EXPECT_EQ(t.transposition, c.transposition) << c.production;
        EXPECT_EQ(t.channel, c.channel) << c.production;
        EXPECT_EQ(t.bracemode, c.bracemode) << c.production;
        // None of these symbols may move or turn the turtle, including the characters that are
        // skipped.
        EXPECT_EQ(t.y, 0.0f) << c.production;
        EXPECT_EQ(t.fdirection.y, 1.0f) << c.production;
    }
}

TEST_F(Interp, TranspositionStackFollowsMapZeroWhenThePassStarts) {
    // Must be set before the pass, which reads the switch at its start.
    maps::music_maps[0].transposeStack = 1;
    ASSERT_EQ(limits("T(3)T(4)"), interp::kPassDone);
    EXPECT_EQ(final_state().transposition, 7);
    // T(4) pushes the 3 it finds before adding to it, so the bare T brings 3 back.
    ASSERT_EQ(limits("T(3)T(4)T"), interp::kPassDone);
    EXPECT_EQ(final_state().transposition, 3);
    // Map 3 has no stack, but the switch of map 0 holds for the whole pass.
    ASSERT_EQ(limits("m(3)T(2)"), interp::kPassDone);
    EXPECT_EQ(final_state().transposition, 2);
    // The stack is never reset: a later pass pops what an earlier one pushed, and an
    // empty stack gives the bottom slot, the value pushed onto it last.
    interp::reset_turtle_stacks();
    // T(3) pushes 5 into the bottom slot and leaves 5 + 3 = 8. The two passes after this one both
    // get that 5: the first by a real pop, the second from the empty stack.
    ASSERT_EQ(limits("t(5)T(3)"), interp::kPassDone);
    EXPECT_EQ(final_state().transposition, 8);
    ASSERT_EQ(limits("t(1)T"), interp::kPassDone);
    EXPECT_EQ(final_state().transposition, 5);
    ASSERT_EQ(limits("t(1)T"), interp::kPassDone);
    EXPECT_EQ(final_state().transposition, 5);
    // A pop from the empty stack must leave the count at 0 and not take it below.
    EXPECT_EQ(interp::turtle_stacks.transpositions.count, 0);
}

TEST_F(Interp, FactorStacksMultiplyAndPop) {
    ASSERT_EQ(limits("d(0.5)v(3)"), interp::kPassDone);
    EXPECT_EQ(final_state().dfactor, 0.5f);
    EXPECT_EQ(final_state().vfactor, 3.0f);
    // A bare d, or a v whose parameter is not positive, puts the factor back to 1.
    ASSERT_EQ(limits("d(0.5)dv(-1)"), interp::kPassDone);
    EXPECT_EQ(final_state().dfactor, 1.0f);
    EXPECT_EQ(final_state().vfactor, 1.0f);
    ASSERT_EQ(limits("D(0.5)V(2)"), interp::kPassDone);  // stacks off: nothing
    EXPECT_EQ(final_state().dfactor, 1.0f);
    EXPECT_EQ(final_state().vfactor, 1.0f);
    maps::music_maps[0].factorStacks = 1;
    // Each D multiplies the current factor, 1 * 0.5 * 0.5 = 0.25. These values are exact in
    // binary, so plain equality works.
    ASSERT_EQ(limits("D(0.5)D(0.5)V(2)"), interp::kPassDone);
    EXPECT_EQ(final_state().dfactor, 0.25f);
    EXPECT_EQ(final_state().vfactor, 2.0f);
    ASSERT_EQ(limits("D(0.5)D"), interp::kPassDone);
    EXPECT_EQ(final_state().dfactor, 1.0f);
}

TEST_F(Interp, BranchesRestoreTheWholeState) {
    ASSERT_EQ(limits("[F+c(3)m(2)!]"), interp::kPassDone);
    const interp::TurtleState& t = final_state();
    EXPECT_EQ(t.y, 0.0f);
    EXPECT_EQ(t.fdirection.y, 1.0f);
    EXPECT_EQ(t.color, 0);
    EXPECT_EQ(t.map, 0);
    EXPECT_EQ(t.thickness, kThickness);
    EXPECT_EQ(interp::current_piece.end.drawlength, 10.0f) << "drawlength is not saved";
    // Three pushes and two pops leave one state on the stack. Each "]" takes y back to 0, so only
    // the last F shows in the result.
    ASSERT_EQ(limits("[[[F]F]F"), interp::kPassDone);
    EXPECT_EQ(final_state().y, 10.0f);
    EXPECT_EQ(interp::turtle_stacks.branches.count, 1);
}

TEST_F(Interp, StackFullAfter2047States) {
    const std::string full(2047, '[');
    EXPECT_EQ(limits((full + "F").c_str()), interp::kPassDone);
    EXPECT_EQ(limits((full + "[F").c_str()), interp::kPassStackFull);
    // "{" pushes onto the same stack as "[", so it meets the same limit.
    EXPECT_EQ(limits((full + "{F").c_str()), interp::kPassStackFull);
    EXPECT_EQ(interp::turtle_stacks.branches.count, 2047);
    // The "]" succeeds although this pass pushed nothing, because the bottom slot still holds a
    // state from the passes above.
    EXPECT_EQ(limits("F]"), interp::kPassDone) << "the count starts at 0 in every pass";
}

TEST_F(Interp, PopFromAnEmptyStackLoadsTheBottomSlotOnceAnythingWasPushed) {
    // These two passes must come before any push: once the bottom slot has been filled, the same
    // productions would succeed.
    EXPECT_EQ(limits("}F"), interp::kPassEmptyPop);
    EXPECT_EQ(limits("]F"), interp::kPassEmptyPop);
    // The first "[" stores colour 7 and y 10 in the bottom slot, and the second stores colour 9
    // above it. The next pass starts with a count of 0, so its "}" loads the bottom slot and not
    // the newer state.
    ASSERT_EQ(limits("c(7)F[c(9)[c(11)"), interp::kPassDone);
    ASSERT_EQ(limits("}"), interp::kPassDone);
    EXPECT_EQ(final_state().color, 7) << "the state pushed onto the empty stack";
    EXPECT_EQ(final_state().y, 10.0f);
    ASSERT_EQ(limits("c(1)]]]"), interp::kPassDone);
    EXPECT_EQ(final_state().color, 7);
    EXPECT_EQ(interp::turtle_stacks.branches.count, 0);
}

TEST_F(Interp, RandomTurnsDrawThreeNumbersEach) {
    // Each angle u * pi (no parameter) or a - u * a, applied about x, then y, then z.
    const auto expect_turns = [&](const char* production, float a) {
        // The expected turns are worked out first, from the seed in use. They can match only if
        // the pass starts its own draws from that same seed.
        base::seed_random(base::seeds.seed_in_use);
        interp::TurtleState want = interp::initial_turtle(90.0, kThickness);
        Vec3* vectors[] = {&want.fdirection, &want.udirection, &want.ldirection};
        for (int axis = 0; axis < 3; ++axis) {
            // Multiplying in double keeps a large draw from overflowing. For draws below 2^31, u
            // lies in [0, 2), so the angle is between 0 and a full turn, or between -a and a with
            // a parameter: a draw of 2^30 gives u = 1 and, with "~(30)", no turn.
            const double u = 2.0 * base::draw_random() / 2147483648.0;
            const float angle =
                a > 0 ? static_cast<float>(a - u * a) : static_cast<float>(u * interp::kPi);
            // All three vectors turn by the same angle about a world axis, which keeps them at
            // right angles. Rotations about different axes do not commute, so the order x, y, z
            // matters.
            for (Vec3* v : vectors)
                *v = axis == 0   ? interp::rotate_x(*v, angle)
                     : axis == 1 ? interp::rotate_y(*v, angle)
                                 : interp::rotate_z(*v, angle);
        }
        // The fourth number of the sequence. Drawing it again after the pass shows that the pass
        // used exactly three.
        const uint32_t next = base::draw_random();
        ASSERT_EQ(limits(production), interp::kPassDone);
        EXPECT_EQ(base::draw_random(), next) << production << ": three draws";
        const interp::TurtleState& t = final_state();
        for (int i = 0; i < 3; ++i) {
            const Vec3 got = i == 0 ? t.fdirection : i == 1 ? t.udirection : t.ldirection;
            EXPECT_EQ(got.x, vectors[i]->x) << production << " " << i;
            EXPECT_EQ(got.y, vectors[i]->y) << production << " " << i;
            EXPECT_EQ(got.z, vectors[i]->z) << production << " " << i;
        }
    };
    // Here 0 stands for "no parameter"; a negative parameter such as -20 is treated the same way.
    expect_turns("~", 0.0f);
    expect_turns("~(-20)", 0.0f);
    expect_turns("~(30)", interp::to_radians(30.0));
}

}  // namespace
