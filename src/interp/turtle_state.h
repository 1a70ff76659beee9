// The turtle of the interpreter: its state record and the vector arithmetic that turns
// it. Every quantity is stored in single precision while the arithmetic runs in double,
// so the casts to double below are deliberate: they keep the compiler from computing in
// float.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace interp {

constexpr double kPi = 3.141592653589793;

// Absolute times of the piece, in ticks: a piece of many long notes outgrows 32 bits.
using Ticks = uint64_t;

struct Vec3 {
    float x, y, z;
};

// Saved and restored as a whole by the BranchStack; the fields from angle to thickness
// are the ones the state reports print.
struct TurtleState {
    float angle;            // radians, turning angle of the parameterless turns
    float x, y, z;          // position
    Vec3 fdirection;        // forward vector
    Vec3 udirection;        // up vector
    Vec3 ldirection;        // left vector
    float length;           // state length: the default step
    float thickness;        // line thickness
    int32_t color;          // colour index; the notes' MIDI program comes from it
    int32_t transposition;  // half steps added to every pitch
    float dfactor;          // duration factor
    float vfactor;          // volume factor
    int32_t channel;        // MIDI channel and midinotelist index, 0 to 15
    int32_t bracemode;      // 1 inside a { block
    int32_t map;            // index of the MusicMap notes are made through, 0 to 9
    Ticks time;             // current time of the piece
};

// The state at the start of a pass, for a basic angle in degrees.
TurtleState initial_turtle(double basic_angle_degrees, float thickness);

// An angle parameter in degrees as the float radians the turtle keeps.
float to_radians(double degrees);

// Truncation toward zero as the floating-point unit does it: values outside the
// 32-bit range (and NaN) give INT32_MIN instead of undefined behaviour.
inline int32_t truncate_to_int(double value) {
    if (value > -2147483649.0 && value < 2147483648.0) return static_cast<int32_t>(value);
    return INT32_MIN;
}

// v rotated by theta radians, right-handed, about axis; unchanged when the axis has
// length 0.
Vec3 rotate_about(Vec3 axis, Vec3 v, float theta);

// The rotation of rotate_about as a matrix, for turning several vectors about one axis
// with the same results at the cost of one cos, sin and square root.
struct Rotation {
    double m[3][3];
    bool identity;  // the axis had length 0
};
Rotation rotation_about(Vec3 axis, float theta);
inline Vec3 rotate(const Rotation& r, Vec3 v) {
    if (r.identity) return v;
    const double vx = v.x, vy = v.y, vz = v.z;
    return {static_cast<float>(r.m[0][0] * vx + r.m[0][1] * vy + r.m[0][2] * vz),
            static_cast<float>(r.m[1][0] * vx + r.m[1][1] * vy + r.m[1][2] * vz),
            static_cast<float>(r.m[2][0] * vx + r.m[2][1] * vy + r.m[2][2] * vz)};
}

// rotation_about, remembered for the last few axes and angles (compared bit for bit):
// the turns of a production mostly repeat one angle about an axis that did not move.
struct alignas(64) CachedRotation {
    uint64_t key[2];  // the bit patterns of the axis and the angle
    bool identity;    // rotation.identity, next to the key that is read with it
    // Each m[i][j] twice, so that turn_pair works a row out for two vectors at once with
    // the operations and the order of rotate().
    alignas(16) double pairs[3][3][2];
    // The matrix's first two rows side by side, column by column (m[0][j], m[1][j]), so
    // that both rows are worked out at once with the same operations in the same order.
    alignas(16) double rows01[3][2];
    Rotation rotation;
};
constexpr int kCachedRotations = 4;

// A set of directions the turtle of a limits pass turned from or to: the bits of its
// three vectors, and the turn last made from it about each axis by each sign of angle. A
// production turns the same few directions by the same angles over and over (the plant
// of 1.7 million turns at depth 10 makes 2,386 different ones), so most turns follow a
// link and copy the directions it leads to, without working out or looking up anything.
struct TurnNode;
struct TurnLink {
    uint64_t code;  // turn_code of the turn; 0: none
    TurnNode* to;
};
struct TurnNode {
    uint32_t directions[9];
    uint32_t widened;  // the limits' epoch when the directions were widened into them; 0: never
    TurnLink next[6];  // by axis * 2 + the angle's sign bit
};
// Nodes of one piece at most: when they are all taken they are all given up, and the
// pass starts over with none.
constexpr int kTurnNodes = 8192;
constexpr int kTurnIndexBits = 14;  // the index that finds a node by its directions

// Nodes the branch stack's saved states can name, one per slot.
constexpr int kSavedTurns = 2048;

// The axis (0, 1, 2) and the angle's bits of a turn, never 0; the angle's sign bit is
// bit 31.
inline uint64_t turn_code(uint32_t axis, float theta) {
    uint32_t angle;
    std::memcpy(&angle, &theta, sizeof angle);
    return angle | static_cast<uint64_t>(axis + 1) << 32;
}

struct RotationCache {
    CachedRotation entries[kCachedRotations];
    int oldest = 0;  // the entry a new rotation replaces
    // The entry found last for a positive and for a negative angle, looked at first: a
    // production turns one way and the other by one angle about an axis that stays put,
    // so each sign mostly finds its own last entry again. Never one of an axis of length
    // 0, so that a turn that finds its rotation there has no test to make; instead of
    // one, and while there is none yet, the spare below.
    const CachedRotation* recent[2];
    CachedRotation spare;  // an entry of its own key, never one of length 0
    // The limits pass's nodes (made by begin_limits_turns), how many are taken, and the
    // index that finds them by a hash of their directions (node number + 1; 0: free).
    TurnNode* nodes = nullptr;
    int node_count = 0;
    uint32_t* node_index = nullptr;
    // Counts the limits' fresh starts (a pass's start, its first move's reset): a node
    // widened in an earlier epoch must widen again.
    uint32_t epoch = 0;
    // The node of the turtle's directions, or none (a node of no links) when they are not
    // known to be one; and the same of the state each branch-stack slot holds, written as
    // the slot is.
    TurnNode* current = &none;
    TurnNode none{};
    TurnNode* saved[kSavedTurns];
    RotationCache();
    ~RotationCache();
    RotationCache(const RotationCache&) = delete;
    RotationCache& operator=(const RotationCache&) = delete;
};

// The limits start afresh: no node counts as widened into them. Makes the nodes at the
// first call.
void begin_limits_turns(RotationCache& cache);

// The node of the turtle's directions, made if there is none. When all nodes are taken
// they are first all given up: the current node and every saved one become none.
TurnNode& find_turn_node(RotationCache& cache, const TurtleState& t);

// The key's rotation, computed and kept in place of the oldest entry.
const CachedRotation& keep_rotation(RotationCache& cache, const uint64_t (&key)[2],
                                    const Vec3& axis, float theta);

// The key's entry from a search of the whole cache, kept by keep_rotation if it is not
// there; either way the most recent entry of its angle's sign, unless its axis has
// length 0. The key comes in its two halves, so that the caller's copy stays in
// registers.
const CachedRotation& find_rotation(RotationCache& cache, uint64_t key0, uint64_t key1,
                                    const Vec3& axis, float theta);

// The most recent entry of theta's sign if it is the one of axis and theta, else null.
// It never is the rotation of an axis of length 0.
__attribute__((always_inline)) inline const CachedRotation* recent_rotation(
    const RotationCache& cache, const Vec3& axis, float theta, uint64_t& key0, uint64_t& key1) {
    static_assert(sizeof(Vec3) == 3 * sizeof(uint32_t), "an axis is three floats");
    uint32_t z, angle;
    std::memcpy(&key0, &axis.x, sizeof key0);
    std::memcpy(&z, &axis.z, sizeof z);
    std::memcpy(&angle, &theta, sizeof angle);
    // The key in registers, laid out as the axis and the angle are in memory.
    key1 = z | static_cast<uint64_t>(angle) << 32;
    const CachedRotation* e = cache.recent[angle >> 31];
    return ((e->key[0] ^ key0) | (e->key[1] ^ key1)) == 0 ? e : nullptr;
}

// The entry for axis and theta; the reference holds until the next call.
inline const CachedRotation& cached_rotation(RotationCache& cache, const Vec3& axis, float theta) {
    uint64_t key0, key1;
    if (const CachedRotation* e = recent_rotation(cache, axis, theta, key0, key1)) return *e;
    return find_rotation(cache, key0, key1, axis, theta);
}

inline const Rotation& cached_rotation_about(RotationCache& cache, const Vec3& axis, float theta) {
    return cached_rotation(cache, axis, theta).rotation;
}

// rotate() with a remembered rotation: the same results.
inline Vec3 rotate(const CachedRotation& c, Vec3 v) {
#ifdef __SSE2__
    if (c.rotation.identity) return v;
    const double vx = v.x, vy = v.y, vz = v.z;
    const __m128d top =
        _mm_add_pd(_mm_add_pd(_mm_mul_pd(_mm_load_pd(c.rows01[0]), _mm_set1_pd(vx)),
                              _mm_mul_pd(_mm_load_pd(c.rows01[1]), _mm_set1_pd(vy))),
                   _mm_mul_pd(_mm_load_pd(c.rows01[2]), _mm_set1_pd(vz)));
    const double(&m)[3][3] = c.rotation.m;
    double rows[2];
    _mm_storeu_pd(rows, top);
    return {static_cast<float>(rows[0]), static_cast<float>(rows[1]),
            static_cast<float>(m[2][0] * vx + m[2][1] * vy + m[2][2] * vz)};
#else
    return rotate(c.rotation, v);
#endif
}

#ifdef __SSE2__
// a * b and a + b, where a is the operand whose NaN the result is when both are NaN (the
// processor keeps the first operand's). The compiler takes these operations as
// commutative and may swap their operands, which changes the sign of such a NaN, and the
// sign shows in the turtle state of an arithmetic report. So the order is fixed here, as
// the turns of the limits pass have always had it.
inline __m128d ordered_mul(__m128d a, __m128d b) {
    asm("mulpd %1, %0" : "+x"(a) : "xm"(b));
    return a;
}
inline __m128d ordered_add(__m128d a, __m128d b) {
    asm("addpd %1, %0" : "+x"(a) : "xm"(b));
    return a;
}
#endif

// A turn by theta radians about axis: first and second (two vectors other than the axis
// and each other) become rotate_about(axis, first, theta) and rotate_about(axis, second,
// theta), bit for bit; where two NaN operands meet, the one ordered_mul and ordered_add
// keep.
__attribute__((always_inline)) inline void turn_pair(RotationCache& cache, const Vec3& axis,
                                                     Vec3& first, Vec3& second, float theta) {
    uint64_t key0, key1;
    const CachedRotation* found = recent_rotation(cache, axis, theta, key0, key1);
    if (found == nullptr) {
        found = &find_rotation(cache, key0, key1, axis, theta);
        if (found->identity) return;
    }
    const CachedRotation& c = *found;
#ifdef __SSE2__
    // Lanes (first, second) of each coordinate, widened to double.
    double first_xy, second_xy;
    std::memcpy(&first_xy, &first.x, sizeof first_xy);
    std::memcpy(&second_xy, &second.x, sizeof second_xy);
    const __m128 xy =
        _mm_unpacklo_ps(_mm_castpd_ps(_mm_set_sd(first_xy)), _mm_castpd_ps(_mm_set_sd(second_xy)));
    const __m128 zz = _mm_unpacklo_ps(_mm_load_ss(&first.z), _mm_load_ss(&second.z));
    const __m128d vx = _mm_cvtps_pd(xy), vy = _mm_cvtps_pd(_mm_movehl_ps(xy, xy));
    const __m128d vz = _mm_cvtps_pd(zz);
    const double(&m)[3][3][2] = c.pairs;
    const auto product = [&](__m128d v, int i, int j) __attribute__((always_inline)) {
        return ordered_mul(v, _mm_load_pd(m[i][j]));
    };
    // x and y: (y + x) + z. z: x + y, then z + that for the first vector and that + z for
    // the second.
    const auto row = [&](int i) __attribute__((always_inline)) {
        return ordered_add(ordered_add(product(vy, i, 1), product(vx, i, 0)), product(vz, i, 2));
    };
    const __m128 x = _mm_cvtpd_ps(row(0)), y = _mm_cvtpd_ps(row(1));
    const __m128d zxy = ordered_add(product(vx, 2, 0), product(vy, 2, 1));
    const __m128d zz2 = product(vz, 2, 2);
    const __m128 z = _mm_cvtpd_ps(_mm_move_sd(ordered_add(zxy, zz2), ordered_add(zz2, zxy)));
    const __m128 xys = _mm_unpacklo_ps(x, y);  // first x, y, second x, y
    _mm_storel_pi(reinterpret_cast<__m64*>(&first.x), xys);
    _mm_storeh_pi(reinterpret_cast<__m64*>(&second.x), xys);
    _mm_store_ss(&first.z, z);
    _mm_store_ss(&second.z, _mm_shuffle_ps(z, z, 1));
#else
    first = rotate(c.rotation, first);
    second = rotate(c.rotation, second);
#endif
}

static_assert(offsetof(TurtleState, udirection) == offsetof(TurtleState, fdirection) + 12 &&
                  offsetof(TurtleState, ldirection) == offsetof(TurtleState, fdirection) + 24,
              "the three directions lie side by side");

// The turtle's directions made those of the node.
__attribute__((always_inline)) inline void take_turn(TurtleState& t, const TurnNode& n) {
    std::memcpy(reinterpret_cast<char*>(&t) + offsetof(TurtleState, fdirection), n.directions,
                sizeof n.directions);
}

// v rotated about a world axis; rotate_z turns the other way from the first two.
Vec3 rotate_x(Vec3 v, float theta);
Vec3 rotate_y(Vec3 v, float theta);
Vec3 rotate_z(Vec3 v, float theta);

// a x b.
Vec3 cross(Vec3 a, Vec3 b);

}  // namespace interp
