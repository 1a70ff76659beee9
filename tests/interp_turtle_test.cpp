// Tests of the turtle's parameters and state.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "interp/interpret_limits.h"
#include "interp/parameter.h"
#include "interp/turtle_stacks.h"
#include "interp/turtle_state.h"

namespace {

// The rotations the turns below keep.
interp::RotationCache rotations;

using interp::Parameter;
using interp::ProductionCursor;
using interp::Vec3;

struct ParameterCase {
    const char* text;  // production; the symbol is its first character
    float value;
    bool given;
    char next;  // the current symbol afterwards
};

TEST(InterpParameter, ReadsTheTextAfterTheSymbol) {
    const ParameterCase cases[] = {
        {"F", 0.0f, false, '\0'},
        {"FF", 0.0f, false, 'F'},
        {"F(0)", 0.0f, true, '\0'},
        {"F(-3)+", -3.0f, true, '+'},
        {"F(2)", 2.0f, true, '\0'},
        {"F2F", 2.0f, true, 'F'},
        {"F(12.5)x", 12.5f, true, 'x'},
        {"+(-30)", -30.0f, true, '\0'},
        {"+(+7)", 7.0f, true, '\0'},
        {"F-5", 0.0f, false, '-'},   // a sign counts only after "("
        {"(-5)", 0.0f, false, '-'},  // run from a "(" symbol: the "-" is not collected
        {"F()", 0.0f, true, '\0'},   // ")" alone reads as 0 but is given
        {"F(-)", 0.0f, true, '\0'},
        {"F(x)", 0.0f, false, 'x'},
        {"F(3))5.5+", 3.0f, true, '+'},  // digits and ")" after the ")" are consumed
        {"F(1.2.3)", 1.2f, true, '\0'},  // the longest numeric prefix
        {"F(.5)", 0.5f, true, '\0'},
        {"F(5.)", 5.0f, true, '\0'},
        {"F(0.1)", 0.1f, true, '\0'},
        {"F(3.14159265358979)", 3.14159265358979f, true, '\0'},
        {"F(12345678901234567890)", 12345678901234567890.0f, true, '\0'},
        {"F(0.0000000000000000001)", 1e-19f, true, '\0'},
        {"F(", 0.0f, false, '\0'},
    };
    for (const ParameterCase& c : cases) {
        ProductionCursor cursor{c.text, std::strlen(c.text), 0};
        const Parameter p = interp::read_parameter(cursor);
        EXPECT_EQ(p.value, c.value) << c.text;
        EXPECT_EQ(p.given, c.given) << c.text;
        EXPECT_EQ(cursor.current(), c.next) << c.text;
    }
}

TEST(InterpParameter, KeepsSeventyNineCharactersAndConsumesTheRest) {
    // 79 characters of "1" and then a 2: only the ones are kept.
    std::string text = "F(" + std::string(78, '1') + "2345)+";
    ProductionCursor cursor{text.c_str(), text.size(), 0};
    const Parameter p = interp::read_parameter(cursor);
    EXPECT_EQ(cursor.current(), '+');
    EXPECT_EQ(p.value, static_cast<float>(std::strtod(std::string(78, '1').c_str(), nullptr)));
    // "(" is not collected, so 79 digits fit exactly; the 80th is dropped.
    text = "F" + std::string(79, '9') + "7";
    cursor = ProductionCursor{text.c_str(), text.size(), 0};
    EXPECT_EQ(interp::read_parameter(cursor).value,
              static_cast<float>(std::strtod(std::string(79, '9').c_str(), nullptr)));
    EXPECT_EQ(cursor.current(), '\0');
}

TEST(InterpParameter, StopsAtTheLengthOrAnEarlyNul) {
    const char text[] = "F(25)F";
    ProductionCursor cursor{text, 4, 0};  // "F(25": the end cuts the parameter
    EXPECT_EQ(interp::read_parameter(cursor).value, 25.0f);
    EXPECT_EQ(cursor.current(), '\0');
    const char nul[] =
        "F1\0"
        "2";
    cursor = ProductionCursor{nul, 4, 0};
    EXPECT_EQ(interp::read_parameter(cursor).value, 1.0f);
    EXPECT_EQ(cursor.current(), '\0');
}

void expect_near(Vec3 got, Vec3 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-6) << what;
    EXPECT_NEAR(got.y, want.y, 1e-6) << what;
    EXPECT_NEAR(got.z, want.z, 1e-6) << what;
}

TEST(InterpRotation, RotateAboutIsRightHandedAndUnnormalised) {
    const float quarter = interp::to_radians(90.0);
    expect_near(interp::rotate_about({0, 0, 1}, {1, 0, 0}, quarter), {0, 1, 0}, "z: x to y");
    expect_near(interp::rotate_about({1, 0, 0}, {0, 1, 0}, quarter), {0, 0, 1}, "x: y to z");
    expect_near(interp::rotate_about({0, 1, 0}, {0, 0, 1}, quarter), {1, 0, 0}, "y: z to x");
    // The axis is normalised, the vector keeps its length.
    expect_near(interp::rotate_about({0, 0, 5}, {2, 0, 0}, quarter), {0, 2, 0}, "long axis");
    expect_near(interp::rotate_about({0, 0, 1}, {1, 0, 0}, -quarter), {0, -1, 0}, "negative");
    expect_near(interp::rotate_about({1, 1, 1}, {1, 0, 0}, interp::to_radians(120.0)), {0, 1, 0},
                "diagonal axis");
    // A vector along the axis stays put; an axis of length 0 leaves the vector unchanged.
    expect_near(interp::rotate_about({0, 0, 1}, {0, 0, 3}, 1.0f), {0, 0, 3}, "along axis");
    const Vec3 v = interp::rotate_about({0, 0, 0}, {0.25f, -2.0f, 7.0f}, 1.0f);
    EXPECT_EQ(v.x, 0.25f);
    EXPECT_EQ(v.y, -2.0f);
    EXPECT_EQ(v.z, 7.0f);
}

TEST(InterpRotation, RotateAboutKeepsCosAndSinInSinglePrecision) {
    const float theta = 0.3f;
    const double cs = static_cast<float>(std::cos(0.3f)), sn = static_cast<float>(std::sin(0.3f));
    const Vec3 v = interp::rotate_about({0, 0, 1}, {1, 2, 0}, theta);
    EXPECT_EQ(v.x, static_cast<float>(cs * 1 - sn * 2));
    EXPECT_EQ(v.y, static_cast<float>(sn * 1 + cs * 2));
}

// The remembered rotations turn vectors bit for bit as rotate_about does, for axes and
// angles that come back, that are new, that differ only in the sign of a zero, and for an
// axis of length 0; more keys than the cache holds push the oldest out.
TEST(InterpRotation, RememberedRotationsTurnAsRotateAbout) {
    std::srand(3);
    auto value = [] { return static_cast<float>(std::rand() % 2001 - 1000) / 317.0f; };
    std::vector<std::pair<interp::Vec3, float>> keys = {{{0.0f, 0.0f, 1.0f}, 0.4363323f},
                                                        {{0.0f, 0.0f, 1.0f}, -0.4363323f},
                                                        {{-0.0f, 0.0f, 1.0f}, 0.4363323f},
                                                        {{0.0f, 0.0f, 0.0f}, 1.0f},
                                                        {{0.0f, 0.0f, 0.0f}, 0.0f}};
    for (int i = 0; i < 20; ++i) keys.push_back({{value(), value(), value()}, value()});
    for (int round = 0; round < 2000; ++round) {
        const auto& key = keys[round % 7 == 0 ? std::rand() % keys.size() : round % 5];
        const interp::Vec3 v = {value(), value(), value()};
        const interp::Vec3 want = interp::rotate_about(key.first, v, key.second);
        const interp::Vec3 got =
            interp::rotate(interp::cached_rotation(rotations, key.first, key.second), v);
        ASSERT_EQ(std::memcmp(&got, &want, sizeof got), 0) << round;
        const interp::Vec3 plain =
            interp::rotate(interp::cached_rotation_about(rotations, key.first, key.second), v);
        ASSERT_EQ(std::memcmp(&plain, &want, sizeof plain), 0) << round;
    }
}

bool same_bits(Vec3 a, Vec3 b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool has_nan(Vec3 v) {
    return std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z);
}

// turn_pair turns both vectors as rotate_about turns each, bit for bit: random and extreme
// axes (of length 0, with -0, tiny, huge), angles and vectors (-0, tiny, subnormal, huge),
// more keys than the cache holds, turning one way and the other. A NaN result (of an
// infinite axis or angle) only has to be NaN here: which NaN is the next test's matter.
TEST(InterpRotation, TurnPairTurnsBothVectorsAsRotateAbout) {
    std::srand(11);
    const float extremes[] = {0.0f,   -0.0f,   1.0f, -1.0f, 1e-30f, -3e-41f, FLT_MIN, 3e38f,
                              -3e38f, FLT_MAX, 0.5f, 1e-7f, 1e19f,  -1e-20f, 1e30f,   INFINITY};
    const int kExtremes = sizeof extremes / sizeof extremes[0];
    auto value = [&]() {
        if (std::rand() % 3 == 0) return extremes[std::rand() % kExtremes];
        return static_cast<float>(std::rand() % 20001 - 10000) / 3170.0f;
    };
    auto vector = [&]() { return Vec3{value(), value(), value()}; };
    std::vector<std::pair<Vec3, float>> keys = {
        {{0.0f, 0.0f, 1.0f}, 0.4363323f},  {{0.0f, 0.0f, 1.0f}, -0.4363323f},
        {{0.0f, 0.0f, 0.0f}, 1.0f},        {{-0.0f, 0.0f, 0.0f}, -1.0f},
        {{0.0f, -0.0f, 1.0f}, 0.4363323f}, {{1e-30f, 0.0f, 0.0f}, 0.0f},
        {{3e38f, 3e38f, -3e38f}, -0.0f},   {{0.0f, 0.0f, 1.0f}, 1e30f}};
    for (int i = 0; i < 24; ++i) keys.push_back({vector(), value()});
    int compared = 0;
    for (int round = 0; round < 20000; ++round) {
        // Runs of a few keys, one way and the other, and now and then any key.
        const size_t k = round % 11 == 0 ? std::rand() % keys.size() : (round / 50) % 8 + round % 2;
        const Vec3 axis = keys[k].first;
        const float theta = keys[k].second;
        Vec3 first = vector(), second = vector();
        const Vec3 want_first = interp::rotate_about(axis, first, theta);
        const Vec3 want_second = interp::rotate_about(axis, second, theta);
        interp::turn_pair(rotations, axis, first, second, theta);
        if (has_nan(want_first) || has_nan(want_second)) {
            EXPECT_EQ(has_nan(first), has_nan(want_first)) << round;
            EXPECT_EQ(has_nan(second), has_nan(want_second)) << round;
            continue;
        }
        ASSERT_TRUE(same_bits(first, want_first)) << round << ": key " << k;
        ASSERT_TRUE(same_bits(second, want_second)) << round << ": key " << k;
        ++compared;
    }
    EXPECT_GT(compared, 10000);
}

// a op b as the processor works it out when an operand is NaN: the first NaN operand's
// value, whatever the other is.
double nan_first(double a, double b, double result) {
    if (std::isnan(a)) return a;
    if (std::isnan(b)) return b;
    return result;
}
double mul(double a, double b) {
    return nan_first(a, b, a * b);
}
double add(double a, double b) {
    return nan_first(a, b, a + b);
}

float bits_float(uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// Which of two NaNs survives decides the sign an arithmetic report prints, so turn_pair
// keeps the order the turns have always had: the vector's value before the matrix's in
// every product, x and y summed as (y + x) + z, z as x + y and then z + that for the
// first vector, that + z for the second. NaNs of both signs, from the vectors and from
// the matrix of an infinite angle, against that model.
TEST(InterpRotation, TurnPairKeepsWhichNaNSurvives) {
    const float nan = bits_float(0x7FC00000), negative_nan = bits_float(0xFFC00000);
    const float parts[] = {nan, negative_nan, 0.5f, -0.0f};
    const float angles[] = {0.4363323f, INFINITY, -INFINITY};
    const Vec3 axes[] = {{0.0f, 0.0f, 1.0f}, {0.3f, -0.2f, 0.9f}};
    int cases = 0;
    for (const Vec3& axis : axes) {
        for (float theta : angles) {
            const interp::Rotation& r = interp::cached_rotation(rotations, axis, theta).rotation;
            const auto& m = r.m;
            for (int a = 0; a < 64; ++a) {
                const Vec3 f0 = {parts[a % 4], parts[a / 4 % 4], parts[a / 16]};
                const Vec3 s0 = {parts[a / 16], parts[a % 4], parts[(a / 4 + 1) % 4]};
                Vec3 first = f0, second = s0;
                interp::turn_pair(rotations, axis, first, second, theta);
                for (int which = 0; which < 2; ++which) {
                    const Vec3 v = which == 0 ? f0 : s0;
                    const double vx = v.x, vy = v.y, vz = v.z;
                    float want[3];
                    for (int i = 0; i < 2; ++i)
                        want[i] = static_cast<float>(
                            add(add(mul(vy, m[i][1]), mul(vx, m[i][0])), mul(vz, m[i][2])));
                    const double xy = add(mul(vx, m[2][0]), mul(vy, m[2][1]));
                    const double z = mul(vz, m[2][2]);
                    want[2] = static_cast<float>(which == 0 ? add(z, xy) : add(xy, z));
                    const Vec3 got = which == 0 ? first : second;
                    EXPECT_EQ(std::memcmp(&got, want, sizeof got), 0)
                        << "angle " << theta << ", case " << a << ", vector " << which << ": "
                        << got.x << " " << got.y << " " << got.z;
                    ++cases;
                }
            }
        }
    }
    EXPECT_EQ(cases, 2 * 3 * 64 * 2);
}

// The paired widening of a direction vector leaves the limits as widen_limit on each of
// its values does, for NaN and zeros of both signs in the values and in the limits.
TEST(InterpRotation, WidenVectorWidensAsEachLimitAlone) {
    const float nan = bits_float(0x7FC00000), negative_nan = bits_float(0xFFC00000);
    const float values[] = {nan,   negative_nan, 0.0f,      -0.0f, 1.0f,
                            -1.0f, INFINITY,     -INFINITY, 1e-45f};
    const int n = sizeof values / sizeof values[0];
    for (int first : {interp::kForwardLimits, interp::kUpLimits, interp::kLeftLimits}) {
        for (int i = 0; i < n * n * n; ++i) {
            interp::InterpretLimits want;
            for (int j = 0; j < interp::kLimitVariables; ++j) {
                want.minimum[j] = values[(i + j) % n];
                want.maximum[j] = values[(i / n + 2 * j) % n];
            }
            interp::InterpretLimits got = want;
            const Vec3 v = {values[i % n], values[i / n % n], values[i / (n * n)]};
            interp::widen_vector(got, first, v);
            interp::widen_limit(want, first, v.x);
            interp::widen_limit(want, first + 1, v.y);
            interp::widen_limit(want, first + 2, v.z);
            ASSERT_EQ(std::memcmp(&got, &want, sizeof got), 0) << first << ", case " << i;
        }
    }
}

TEST(InterpRotation, WorldAxisRotations) {
    const float quarter = interp::to_radians(90.0);
    expect_near(interp::rotate_x({0, 1, 0}, quarter), {0, 0, 1}, "rotate_x");
    expect_near(interp::rotate_y({0, 0, 1}, quarter), {1, 0, 0}, "rotate_y");
    expect_near(interp::rotate_z({1, 0, 0}, quarter), {0, -1, 0}, "rotate_z turns the other way");
    expect_near(interp::rotate_x({5, 0, 0}, quarter), {5, 0, 0}, "rotate_x keeps x");
    const double cs = static_cast<float>(std::cos(1.0)), sn = static_cast<float>(std::sin(1.0));
    const Vec3 v = interp::rotate_z({0.5f, 0.25f, 3.0f}, 1.0f);
    EXPECT_EQ(v.x, static_cast<float>(cs * 0.5 + sn * 0.25));
    EXPECT_EQ(v.y, static_cast<float>(cs * 0.25 - sn * 0.5));
    EXPECT_EQ(v.z, 3.0f);
}

TEST(InterpRotation, Cross) {
    expect_near(interp::cross({1, 0, 0}, {0, 1, 0}), {0, 0, 1}, "x cross y");
    expect_near(interp::cross({0, 1, 0}, {1, 0, 0}), {0, 0, -1}, "y cross x");
    expect_near(interp::cross({1, 2, 3}, {4, 5, 6}), {-3, 6, -3}, "general");
}

TEST(InterpNumbers, TruncationTowardZeroWithTheHardwareOverflowValue) {
    EXPECT_EQ(interp::truncate_to_int(2.9), 2);
    EXPECT_EQ(interp::truncate_to_int(-2.9), -2);
    EXPECT_EQ(interp::truncate_to_int(2147483647.5), 2147483647);
    EXPECT_EQ(interp::truncate_to_int(-2147483648.5), INT32_MIN);
    EXPECT_EQ(interp::truncate_to_int(3e9), INT32_MIN);
    EXPECT_EQ(interp::truncate_to_int(-3e9), INT32_MIN);
    EXPECT_EQ(interp::truncate_to_int(NAN), INT32_MIN);
    EXPECT_EQ(interp::truncate_to_int(INFINITY), INT32_MIN);
}

TEST(InterpNumbers, InitialTurtle) {
    const interp::TurtleState t = interp::initial_turtle(22.5, 3.0f);
    EXPECT_EQ(t.angle, static_cast<float>(22.5 * 3.141592653589793 / 180.0));
    EXPECT_EQ(t.x, 0.0f);
    EXPECT_EQ(t.fdirection.y, 1.0f);
    EXPECT_EQ(t.udirection.x, 1.0f);
    EXPECT_EQ(t.ldirection.z, 1.0f);
    EXPECT_EQ(t.length, 10.0f);
    EXPECT_EQ(t.thickness, 3.0f);
    EXPECT_EQ(t.dfactor, 1.0f);
    EXPECT_EQ(t.vfactor, 1.0f);
    EXPECT_EQ(t.time, 0u);
    EXPECT_EQ(t.channel, 0);
    EXPECT_EQ(t.map, 0);
}

class InterpStacks : public ::testing::Test {
   protected:
    void SetUp() override { interp::reset_turtle_stacks(); }
    void TearDown() override { interp::reset_turtle_stacks(); }
};

TEST_F(InterpStacks, BranchStackHolds2047AndReusesTheBottomSlot) {
    interp::BranchStack& stack = interp::turtle_stacks.branches;
    interp::TurtleState t = interp::initial_turtle(90, 1);
    EXPECT_FALSE(interp::pop_state(stack, &t)) << "nothing pushed since start";
    for (int i = 0; i < interp::kStackSlots; ++i) {
        t.color = i;
        ASSERT_TRUE(interp::push_state(stack, t));
    }
    EXPECT_FALSE(interp::push_state(stack, t)) << "the 2048th push fails";
    EXPECT_EQ(stack.count, 2047);
    interp::TurtleState got{};
    ASSERT_TRUE(interp::pop_state(stack, &got));
    EXPECT_EQ(got.color, 2046);
    stack.count = 0;  // a new pass
    for (int pops = 0; pops < 3; ++pops) {
        got.color = -1;
        ASSERT_TRUE(interp::pop_state(stack, &got));
        EXPECT_EQ(got.color, 0) << "the bottom slot";
        EXPECT_EQ(stack.count, 0);
    }
}

TEST_F(InterpStacks, ValueStackDropsPushesWhenFullAndRepeatsItsBottomWhenEmpty) {
    interp::ValueStack<int32_t>& stack = interp::turtle_stacks.transpositions;
    EXPECT_EQ(interp::pop_value(stack), 0) << "never pushed";
    interp::push_value(stack, 5);
    interp::push_value(stack, 6);
    EXPECT_EQ(interp::pop_value(stack), 6);
    EXPECT_EQ(interp::pop_value(stack), 5);
    EXPECT_EQ(interp::pop_value(stack), 5);
    EXPECT_EQ(stack.count, 0);
    for (int i = 0; i < interp::kStackSlots + 10; ++i) interp::push_value(stack, 100 + i);
    EXPECT_EQ(stack.count, interp::kStackSlots);
    EXPECT_EQ(interp::pop_value(stack), 100 + interp::kStackSlots - 1);
}

}  // namespace
