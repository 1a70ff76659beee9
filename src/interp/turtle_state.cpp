// Initial state and rotations of the turtle.
#include "interp/turtle_state.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "base/report.h"

namespace interp {

// Makes the turtle's starting state and the rotations that turn its direction vectors.
// rotation_about turns an axis and an angle into a matrix with the help of cos_sin; find_rotation
// looks for that matrix among the cache's entries by key and has keep_rotation compute it on a
// miss. Apart from that, find_turn_node gives a set of directions its node through a hash index.
// begin_limits_turns has to run before it on the same cache, since it allocates the nodes and the
// index.
TurtleState initial_turtle(double basic_angle_degrees, float thickness) {
    TurtleState t{};
    t.angle = to_radians(basic_angle_degrees);
    t.x = t.y = t.z = 0.0f;
    t.fdirection = {0.0f, 1.0f, 0.0f};
    t.udirection = {1.0f, 0.0f, 0.0f};
    t.ldirection = {0.0f, 0.0f, 1.0f};
    t.length = 10.0f;
    t.thickness = thickness;
    t.color = 0;
    t.transposition = 0;
    t.dfactor = 1.0f;
    t.vfactor = 1.0f;
    t.time = 0;
    t.channel = 0;
    t.bracemode = 0;
    t.map = 0;
    return t;
}

float to_radians(double degrees) {
    return static_cast<float>(degrees * kPi / 180.0);
}

// cos and sin are kept in single precision. The pairs of the last two angles are
// remembered: most turns of a production go by the same angle one way or the other.
static void cos_sin(float theta, double* cs, double* sn) {
    struct Entry {
        uint32_t bits;  // the angle's bit pattern, so that -0 and NaN compare exactly
        double cs, sn;
    };
    // Both entries start as the answer for the bits of +0, so a lookup needs no test for an empty
    // entry.
    static Entry cache[2] = {{0, 1.0, 0.0}, {0, 1.0, 0.0}};
    static int older = 0;
    uint32_t bits;
    std::memcpy(&bits, &theta, sizeof bits);
    for (const Entry& e : cache) {
        if (e.bits == bits) {
            *cs = e.cs;
            *sn = e.sn;
            return;
        }
    }
    *cs = static_cast<float>(std::cos(static_cast<double>(theta)));
    *sn = static_cast<float>(std::sin(static_cast<double>(theta)));
    // A hit does not touch older, so the entry replaced is the one stored first, not the one used
    // least recently.
    cache[older] = {bits, *cs, *sn};
    older = 1 - older;
}

Rotation rotation_about(Vec3 axis, float theta) {
    Rotation r{};
    const double kx = axis.x, ky = axis.y, kz = axis.z;
    const double length = std::sqrt(kx * kx + ky * ky + kz * kz);
    // Written as a negation so that a NaN length counts as identity too. The matrix then stays all
    // zeros, so users must look at identity before they multiply.
    r.identity = !(length > 0.0);
    if (r.identity) return r;
    const double a1 = kx / length, a2 = ky / length, a3 = kz / length;
    double cs, sn;
    cos_sin(theta, &cs, &sn);
    const double t = 1.0 - cs;
    // For the axis (0, 0, 1) and a quarter turn, cs is about 0 and sn is 1, which gives m[0][1] =
    // -1 and m[1][0] = 1: (1, 0, 0) turns to (0, 1, 0).
    r.m[0][0] = cs + t * a1 * a1;
    r.m[0][1] = t * a1 * a2 - sn * a3;
    r.m[0][2] = t * a1 * a3 + sn * a2;
    r.m[1][0] = t * a1 * a2 + sn * a3;
    r.m[1][1] = cs + t * a2 * a2;
    r.m[1][2] = t * a2 * a3 - sn * a1;
    r.m[2][0] = t * a1 * a3 - sn * a2;
    r.m[2][1] = t * a2 * a3 + sn * a1;
    r.m[2][2] = cs + t * a3 * a3;
    return r;
}

static void set_rotation(CachedRotation& e, const Rotation& r) {
    e.rotation = r;
    e.identity = r.identity;
    for (int j = 0; j < 3; ++j) {
        e.rows01[j][0] = r.m[0][j];
        e.rows01[j][1] = r.m[1][j];
    }
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) e.pairs[i][j][0] = e.pairs[i][j][1] = r.m[i][j];
}

// Every entry starts as the rotation of its own all-zero key, so that no entry needs a
// flag to say it holds nothing yet; the spare holds a turn about z by +0.
RotationCache::RotationCache() {
    for (CachedRotation& e : entries) {
        e.key[0] = e.key[1] = 0;
        set_rotation(e, rotation_about(Vec3{0, 0, 0}, 0.0f));
    }
    const Vec3 z = {0.0f, 0.0f, 1.0f};
    // The key is 16 bytes and the axis 12: the cleared last four are the angle +0.
    std::memset(spare.key, 0, sizeof spare.key);
    std::memcpy(spare.key, &z, sizeof z);
    set_rotation(spare, rotation_about(z, 0.0f));
    // recent_rotation reads these without a null test, so they must point somewhere from the
    // start.
    recent[0] = recent[1] = &spare;
}

RotationCache::~RotationCache() {
    std::free(nodes);
    std::free(node_index);
}

constexpr size_t kTurnIndexSize = size_t{1} << kTurnIndexBits;
// With 16384 slots for at most 8192 nodes a free slot always remains, which is what ends the
// probing in find_turn_node.
static_assert(kTurnIndexSize >= 2 * kTurnNodes, "the index stays at most half full");

void begin_limits_turns(RotationCache& cache) {
    if (cache.nodes == nullptr) {
        // Zeroed pages the system gives as they are touched: a small piece touches few.
        cache.nodes = static_cast<TurnNode*>(std::calloc(kTurnNodes, sizeof(TurnNode)));
        cache.node_index = static_cast<uint32_t*>(std::calloc(kTurnIndexSize, sizeof(uint32_t)));
        if (cache.nodes == nullptr || cache.node_index == nullptr)
            base::fatal_error("midinotelist allocation error");
    }
    // 0 means never widened, so when the count wraps the marks of the taken nodes are cleared and
    // counting starts again at 1.
    if (++cache.epoch == 0) {
        for (int i = 0; i < cache.node_count; ++i) cache.nodes[i].widened = 0;
        cache.epoch = 1;
    }
}

TurnNode& find_turn_node(RotationCache& cache, const TurtleState& t) {
    const char* directions = reinterpret_cast<const char*>(&t) + offsetof(TurtleState, fdirection);
    uint64_t words[4];
    uint32_t last;
    std::memcpy(words, directions, sizeof words);
    std::memcpy(&last, directions + sizeof words, sizeof last);
    uint64_t hash = last;
    for (const uint64_t w : words) hash = (hash ^ w) * 0x9E3779B97F4A7C15u;
    const size_t mask = kTurnIndexSize - 1;
    size_t slot = hash >> (64 - kTurnIndexBits);
    for (; cache.node_index[slot] != 0; slot = (slot + 1) & mask) {
        TurnNode& n = cache.nodes[cache.node_index[slot] - 1];
        if (std::memcmp(n.directions, directions, sizeof n.directions) == 0) return n;
    }
    if (cache.node_count == kTurnNodes) {
        // All taken: they are all given up, and the search starts again on an empty index.
        std::memset(cache.nodes, 0, sizeof(TurnNode) * kTurnNodes);
        std::memset(cache.node_index, 0, sizeof(uint32_t) * kTurnIndexSize);
        cache.node_count = 0;
        cache.current = &cache.none;
        // The cleared nodes will be filled with other directions, so no pointer to the old ones
        // may survive here; node pointers a caller took earlier are stale as well.
        for (TurnNode*& saved : cache.saved) saved = &cache.none;
        slot = hash >> (64 - kTurnIndexBits);
    }
    TurnNode& n = cache.nodes[cache.node_count++];
    std::memcpy(n.directions, directions, sizeof n.directions);
    // node_count is already raised, so this is the node's number plus one: nodes[0] is stored as
    // 1, and 0 stays the mark of a free slot.
    cache.node_index[slot] = static_cast<uint32_t>(cache.node_count);
    return n;
}

const CachedRotation& keep_rotation(RotationCache& cache, const uint64_t (&key)[2],
                                    const Vec3& axis, float theta) {
    CachedRotation& e = cache.entries[cache.oldest];
    cache.oldest = (cache.oldest + 1) % kCachedRotations;
    // The entry is about to get another key, perhaps with the other sign or an axis of length 0,
    // and recent may hold neither.
    for (const CachedRotation*& recent : cache.recent)
        if (recent == &e) recent = &cache.spare;
    e.key[0] = key[0];
    e.key[1] = key[1];
    set_rotation(e, rotation_about(axis, theta));
    return e;
}

const CachedRotation& find_rotation(RotationCache& cache, uint64_t key0, uint64_t key1,
                                    const Vec3& axis, float theta) {
    const uint64_t key[2] = {key0, key1};
    const CachedRotation* found = nullptr;
    for (const CachedRotation& e : cache.entries) {
        if (((e.key[0] ^ key[0]) | (e.key[1] ^ key[1])) == 0) {
            found = &e;
            break;
        }
    }
    if (found == nullptr) found = &keep_rotation(cache, key, axis, theta);
    // Bit 63 of key1 is the angle's sign bit, the index that recent_rotation computes as angle >>
    // 31.
    if (!found->identity) cache.recent[key1 >> 63] = found;
    return *found;
}

Vec3 rotate_about(Vec3 axis, Vec3 v, float theta) {
    return rotate(rotation_about(axis, theta), v);
}

Vec3 rotate_x(Vec3 v, float theta) {
    double cs, sn;
    cos_sin(theta, &cs, &sn);
    const double vy = v.y, vz = v.z;
    return {v.x, static_cast<float>(cs * vy - sn * vz), static_cast<float>(cs * vz + sn * vy)};
}

Vec3 rotate_y(Vec3 v, float theta) {
    double cs, sn;
    cos_sin(theta, &cs, &sn);
    const double vx = v.x, vz = v.z;
    return {static_cast<float>(cs * vx + sn * vz), v.y, static_cast<float>(cs * vz - sn * vx)};
}

// By a quarter turn (1, 0, 0) goes to about (0, -1, 0) here, while rotate_about with the axis (0,
// 0, 1) takes it to about (0, 1, 0).
Vec3 rotate_z(Vec3 v, float theta) {
    double cs, sn;
    cos_sin(theta, &cs, &sn);
    const double vx = v.x, vy = v.y;
    return {static_cast<float>(cs * vx + sn * vy), static_cast<float>(cs * vy - sn * vx), v.z};
}

Vec3 cross(Vec3 a, Vec3 b) {
    const double ax = a.x, ay = a.y, az = a.z, bx = b.x, by = b.y, bz = b.z;
    return {static_cast<float>(ay * bz - az * by), static_cast<float>(az * bx - ax * bz),
            static_cast<float>(ax * by - ay * bx)};
}

}  // namespace interp
