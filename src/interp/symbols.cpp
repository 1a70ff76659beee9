// The symbol alphabet of the turtle and the pass loop that performs it: one case per
// symbol, with one meaning in every pass. What differs between the limits pass, the note
// pass and a note pass that reads the limits pass's moves back is the pass's policy type,
// whose hooks each case calls where that pass does something of its own.
#include "interp/symbols.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "base/random.h"
#include "base/report.h"
#include "interp/interpret_limits.h"
#include "interp/move_record.h"
#include "interp/notes.h"
#include "interp/pass.h"
#include "interp/turtle_stacks.h"
#include "maps/map_model.h"

namespace interp {

// 0.9 is a single-precision constant; 1 / 0.9 is computed from it.
static const double kShrink = 0.9f;
static const double kGrow = 1.0 / static_cast<double>(0.9f);

void start_pass(Pass& p, int pass, const PassInput& input, const PassParts& parts, DrawHook draw) {
    p.cursor = ProductionCursor{input.production, input.length, 0};
    p.pass = pass;
    p.turtle = initial_turtle(input.basic_angle, input.thickness);
    p.drawlength = 10.0f;
    p.transpose_stack_on = parts.maps[0].transposeStack != 0;
    p.factor_stacks_on = parts.maps[0].factorStacks != 0;
    p.stacks = parts.stacks;
    p.limits = parts.limits;
    p.rotations = parts.rotations;
    p.record = nullptr;
    p.total_time = 0;
    p.last_symbol = '\0';
    p.moved = false;
    p.fresh_from = kStackSlots;
    p.objects = 0;
    p.empty_pop = false;
    p.draw = draw;
    p.notes = parts.notes;
    p.replay = false;
    p.terminated = false;
    p.bottom = {0, -1, 0};
    p.stacks->branches.count = 0;
    if (pass == kLimitsPass) {
        begin_limits_turns(*p.rotations);
        p.rotations->current = &p.rotations->none;
    }
}

static float scaled(float value, double factor) {
    return static_cast<float>(static_cast<double>(value) * factor);
}

// A colour counts modulo 127 as a program and modulo 255 as a drawing colour, a
// transposition modulo 128 as the low seven bits of a key: the periods of the integers
// that c, t and T take from a parameter.
constexpr int32_t kColourPeriod = 127 * 255;
constexpr int32_t kKeyPeriod = 128;

// The channel of a parameter n of 1 or more: channels 0 to 15, wrapping above 16.
static int32_t channel_of(int32_t n) {
    return (n - 1) % 16;
}

// d and v: the factor of a positive parameter, else 1.
static float factor_of(float v) {
    return v > 0.0f ? v : 1.0f;
}

// The pass loop keeps total_time, the largest time reached. Only a move, a } and a /
// can take the time past it: a ] keeps the time, and the others leave it alone. (The
// pops can bring back a time of an earlier pass, from an empty stack's bottom slot.)
static inline void reached(Pass& p) {
    if (p.turtle.time > p.total_time) p.total_time = p.turtle.time;
}

static Vec3 negated(Vec3 v) {
    return {-v.x, -v.y, -v.z};
}

// One random angle of ~: within (-a, a] for a > 0, else within [0, 2 pi).
static float random_angle(float a) {
    const double u = 2.0 * base::draw_random() / 2147483648.0;
    if (a > 0.0f) return static_cast<float>(a - u * a);
    return static_cast<float>(u * kPi);
}

static void random_turn(TurtleState& t, float a) {
    Vec3* vectors[] = {&t.fdirection, &t.udirection, &t.ldirection};
    const float t1 = random_angle(a);
    for (Vec3* v : vectors) *v = rotate_x(*v, t1);
    const float t2 = random_angle(a);
    for (Vec3* v : vectors) *v = rotate_y(*v, t2);
    const float t3 = random_angle(a);
    for (Vec3* v : vectors) *v = rotate_z(*v, t3);
}

// D and V: a positive factor is pushed and multiplied in; otherwise the saved one returns.
static void stacked_factor(float& factor, ValueStack<float>& stack, float p) {
    if (p > 0.0f) {
        push_value(stack, factor);
        factor = scaled(factor, p);
    } else {
        factor = pop_value(stack);
    }
}

static int32_t wrapping_add(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

static_assert(kStackSlots <= kSavedTurns, "every branch-stack slot names its turn");

// The limits pass keeps track of the branch stack's slots that were saved after the
// first-move reset: every value of such a state had been widened into the limits when
// it was saved, so restoring it widens nothing. A slot saved before the reset, or one
// left by an earlier pass (an empty stack's bottom slot), must be widened again. The
// lowest slot saved since the reset is enough to know: every live slot above it was
// saved after it.
static inline void saved_state(Pass& p) {
    const int slot = p.stacks->branches.count - 1;
    if (p.moved && slot < p.fresh_from) p.fresh_from = slot;
}

// Before the reset no slot counts as saved since it: fresh_from is above every slot.
static inline bool restores_widened_state(const Pass& p) {
    const int slot = p.stacks->branches.count > 0 ? p.stacks->branches.count - 1 : 0;
    return slot >= p.fresh_from;
}

// std::isfinite on the bit patterns of the position (x, y, z and the next field in one
// vector compare), as the test runs after every move. A NaN fails as an infinity does
// (all exponent bits set): it comes from one (a turn by an infinite angle) and would only
// make every later note the same. Only moves change the position, and only ! ? " ' the
// length and thickness.
static inline bool position_finite(const TurtleState& t) {
#ifdef __SSE2__
    const __m128i exponent = _mm_set1_epi32(0x7F800000);
    const __m128i position = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&t.x));
    const int a = _mm_movemask_ps(
        _mm_castsi128_ps(_mm_cmpeq_epi32(_mm_and_si128(position, exponent), exponent)));
    return (a & 0x7) == 0;
#else
    return std::isfinite(t.x) && std::isfinite(t.y) && std::isfinite(t.z);
#endif
}

static inline bool sizes_finite(const TurtleState& t) {
    return std::isfinite(t.length) && std::isfinite(t.thickness);
}

bool turtle_finite(const TurtleState& t) {
    return position_finite(t) && sizes_finite(t);
}

// What a symbol returns besides the pass results: it left a turtle value infinite (the
// loop ends with kPassArithmetic at the test before the next symbol, if there is one), or
// it is the end of the text.
constexpr int kNotFinite = 1;
constexpr int kEndOfText = 5;

struct Position {
    float x, y, z;
};

// The position one step of d along the forward vector.
__attribute__((always_inline)) static inline Position stepped(TurtleState& t, float d) {
    const double step = d;
    const Position to = {static_cast<float>(static_cast<double>(t.x) + step * t.fdirection.x),
                         static_cast<float>(static_cast<double>(t.y) + step * t.fdirection.y),
                         static_cast<float>(static_cast<double>(t.z) + step * t.fdirection.z)};
    t.x = to.x;
    t.y = to.y;
    t.z = to.z;
    return to;
}

// The passes' policies. Each hook is called by the cases of the symbols that do what it
// names:
//   step(p, d, at)    a move's new position, stored in the turtle; the move's symbol
//                     and parameter were read up to at
//   moved(p, from, to, d, sounds)  after a move of d (p.drawlength is d)
//   position_finite(t) whether the position after a move passes the arithmetic test
//   turn(p, axis, first, first_limits, second, second_limits, angle)  a turn of two
//                     vectors, whose x are those limits, about the third
//   reorient(p, change)  change(turtle) turns the three vectors otherwise (| % $ ~)
//   random(p)         a ~ is about to turn the turtle by chance
//   sized(p)          the length or the thickness changed
//   saved(p)          a state was pushed
//   restores_widened(p), widen_all(p)  before and after a pop: whether the state it
//                     restores is already within the limits, else widen by all of it
//   restored(p)       a pop restored a state
//   empty_pop(p)      a pop found the stack empty and restores its bottom slot
//   first_done(p)     after the first symbol of the pass

// The limits pass: widens the limits by every value a symbol changes, which is all that
// widening by every value after every symbol could change, and records every move.
struct LimitsPolicy {
    static Position step(Pass& p, float d, const char*) { return stepped(p.turtle, d); }
    __attribute__((always_inline)) static void moved(Pass& p, const Position&, const Position& to,
                                                     float d, bool sounds) {
        TurtleState& t = p.turtle;
        if (sounds) ++p.objects;
        if (p.stacks->branches.count == 0) p.bottom.last_move = p.objects;
        if (!p.moved) {
            reset_limits_at_first_move(*p.limits, t, d);
            begin_limits_turns(*p.rotations);
            p.moved = true;
            p.fresh_from = kStackSlots;
        }
#ifdef __SSE2__
        // The new position with the forward x, from the registers that hold them.
        const __m128 position = _mm_setr_ps(to.x, to.y, to.z, t.fdirection.x);
        widen_position(*p.limits, position, to.z, d);
        record_move(*p.record, position, t, p.objects);
#else
        widen_position(*p.limits, t, d);
        record_move(*p.record, t, p.objects);
#endif
    }
    static bool position_finite(const TurtleState& t) {
        return interp::position_finite(t);
    }
    // A turn made before from the same directions follows its link and copies the
    // directions it leads to, and widens nothing if they were widened since the limits
    // last started afresh.
    template <uint32_t kAxis>
    __attribute__((always_inline)) static void turn(Pass& p, const Vec3& axis, Vec3& first,
                                                    int first_limits, Vec3& second,
                                                    int second_limits, float angle) {
        RotationCache& cache = *p.rotations;
        const uint64_t code = turn_code(kAxis, angle);
        const TurnLink& link = cache.current->next[kAxis * 2 + (code >> 31 & 1)];
        TurnNode* to = link.to;
        if (__builtin_expect(link.code == code, 1)) {
            take_turn(p.turtle, *to);
            cache.current = to;
        } else {
            to = &new_turn<kAxis>(p, axis, first, second, angle);
        }
        if (to->widened == cache.epoch) return;
        // The axis stays as it was: only the two turned vectors widen.
        widen_vector(*p.limits, first_limits, first);
        widen_vector(*p.limits, second_limits, second);
        to->widened = cache.epoch;
    }
    // A turn the directions have no link for: worked out, and linked from their node to
    // the node of the directions it gives.
    template <uint32_t kAxis>
    __attribute__((noinline)) static TurnNode& new_turn(Pass& p, const Vec3& axis, Vec3& first,
                                                        Vec3& second, float angle) {
        RotationCache& cache = *p.rotations;
        turn_pair(cache, axis, first, second, angle);
        TurnNode& to = find_turn_node(cache, p.turtle);
        // The node turned from, unless the search gave up every node.
        const uint64_t code = turn_code(kAxis, angle);
        if (cache.current != &cache.none)
            cache.current->next[kAxis * 2 + (code >> 31 & 1)] = {code, &to};
        cache.current = &to;
        return to;
    }
    template <typename Change>
    static void reorient(Pass& p, Change change) {
        change(p.turtle);
        widen_directions(*p.limits, p.turtle);
        p.rotations->current = &p.rotations->none;
    }
    // The random angles make the note pass's turns differ when its seed does.
    static void random(Pass& p) {
        spoil_move_record(*p.record);
    }
    static void sized(Pass& p) {
        widen_limit(*p.limits, kLengthLimit, p.turtle.length);
        widen_limit(*p.limits, kThicknessLimit, p.turtle.thickness);
    }
    static void saved(Pass& p) {
        saved_state(p);
        const int count = p.stacks->branches.count;
        RotationCache& cache = *p.rotations;
        cache.saved[count - 1] = cache.current;
        if (count == 1) p.bottom = {p.bottom.last_move, p.objects, p.bottom.last_move};
    }
    static bool restores_widened(const Pass& p) {
        return restores_widened_state(p);
    }
    // The bottom slot of an empty stack may hold a state saved in another pass.
    static void restored(Pass& p) {
        RotationCache& cache = *p.rotations;
        cache.current = p.empty_pop ? &cache.none : cache.saved[p.stacks->branches.count];
    }
    static void widen_all(Pass& p) {
        update_limits(*p.limits, p.turtle, p.drawlength);
    }
    // A pop of an empty stack brings back a state the pass before left, which the note
    // pass may not find there.
    static void empty_pop(Pass& p) {
        spoil_move_record(*p.record);
    }
    // The initial values may lie outside the limits: the first symbol widens all of them.
    static void first_done(Pass& p) {
        widen_all(p);
    }
};

// The note pass: makes a note or a rest for every move and draws the drawing ones.
struct NotePolicy {
    static Position step(Pass& p, float d, const char*) { return stepped(p.turtle, d); }
    __attribute__((always_inline)) static void moved(Pass& p, const Position& from, const Position&,
                                                     float d, bool sounds) {
        TurtleState& t = p.turtle;
        if (!sounds) {
            make_rest(*p.notes, t, d);
            reached(p);
            return;
        }
        make_note(*p.notes, t, d, t.channel);
        reached(p);
        if (p.draw != nullptr) {
            const double step = d;
            p.draw(from.x, from.y, from.z, static_cast<float>(step * t.fdirection.x),
                   static_cast<float>(step * t.fdirection.y),
                   static_cast<float>(step * t.fdirection.z), t.color);
        }
    }
    static bool position_finite(const TurtleState& t) { return interp::position_finite(t); }
    template <uint32_t>
    __attribute__((always_inline)) static void turn(Pass& p, const Vec3& axis, Vec3& first, int,
                                                    Vec3& second, int, float angle) {
        turn_pair(*p.rotations, axis, first, second, angle);
    }
    template <typename Change>
    static void reorient(Pass& p, Change change) {
        change(p.turtle);
    }
    static void random(Pass&) {}
    static void sized(Pass&) {}
    static void saved(Pass&) {}
    static bool restores_widened(const Pass&) { return true; }
    static void restored(Pass&) {}
    static void widen_all(Pass&) {}
    static void empty_pop(Pass&) {}
    static void first_done(Pass&) {}
};

// The note pass over the moves the limits pass recorded: each move reads its position and
// directions back, and turns change nothing (the next move reads the directions back).
struct ReplayPolicy : NotePolicy {
    static Position step(Pass& p, float, const char* at) {
        replay_move(*p.record, p.turtle, at);
        return {p.turtle.x, p.turtle.y, p.turtle.z};
    }
    // A replayed position passed this test in the limits pass.
    static bool position_finite(const TurtleState&) { return true; }
    template <uint32_t>
    static void turn(Pass&, const Vec3&, Vec3&, int, Vec3&, int, float) {}
    template <typename Change>
    static void reorient(Pass&, Change) {}
};

// One symbol of the limits pass on its own (execute_symbol): turns and moves, counts the
// sounding moves and resets the limits at the first move, but widens nothing and records
// nothing.
struct LimitsSymbolPolicy : NotePolicy {
    static void moved(Pass& p, const Position&, const Position&, float d, bool sounds) {
        if (sounds) ++p.objects;
        if (!p.moved) {
            reset_limits_at_first_move(*p.limits, p.turtle, d);
            p.moved = true;
            p.fresh_from = kStackSlots;
        }
    }
    static void random(Pass& p) {
        if (p.record != nullptr) spoil_move_record(*p.record);
    }
    static void empty_pop(Pass& p) {
        if (p.record != nullptr) spoil_move_record(*p.record);
    }
};

enum class Move { kSounding, kBraced, kRest };

// The direction a turn turns about, as its remembered entry names it.
constexpr uint32_t kAboutForward = 0, kAboutUp = 1, kAboutLeft = 2;

// A move symbol with its parameter: F and Z sound, f and z sound inside a { block, g
// never; Z and z step half the length by default.
template <typename P, char kSym, typename Cursor>
__attribute__((always_inline)) static inline int move_symbol(Pass& p, Cursor& c) {
    TurtleState& t = p.turtle;
    const Parameter prm = read_parameter(c);
    constexpr bool half = kSym == 'Z' || kSym == 'z';
    float d = prm.value;
    if (!(d > 0.0f)) d = half ? static_cast<float>(static_cast<double>(t.length) / 2.0) : t.length;
    constexpr Move kind = kSym == 'g'                    ? Move::kRest
                          : (kSym == 'F' || kSym == 'Z') ? Move::kSounding
                                                         : Move::kBraced;
    const Position from = {t.x, t.y, t.z};
    const Position to = P::step(p, d, c.s);
    p.drawlength = d;
    const bool sounds = kind == Move::kSounding || (kind == Move::kBraced && t.bracemode == 1);
    P::moved(p, from, to, d, sounds);
    return P::position_finite(t) ? kPassDone : kNotFinite;
}

// A turn symbol with its parameter, in degrees; without one the turtle's angle.
template <typename P, char kSym, typename Cursor>
__attribute__((always_inline)) static inline int turn_symbol(Pass& p, Cursor& c) {
    TurtleState& t = p.turtle;
    const Parameter prm = read_parameter(c);
    float a = prm.value != 0.0f ? to_radians(prm.value) : t.angle;
    if (kSym == '-' || kSym == '^' || kSym == '>') a = -a;
    if (kSym == '+' || kSym == '-')
        P::template turn<kAboutLeft>(p, t.ldirection, t.fdirection, kForwardLimits, t.udirection,
                                     kUpLimits, a);
    else if (kSym == '&' || kSym == '^')
        P::template turn<kAboutUp>(p, t.udirection, t.fdirection, kForwardLimits, t.ldirection,
                                   kLeftLimits, a);
    else
        P::template turn<kAboutForward>(p, t.fdirection, t.ldirection, kLeftLimits, t.udirection,
                                        kUpLimits, a);
    return kPassDone;
}

// ! ? " ': the thickness or the length scaled by the parameter, or by its default.
template <typename P, char kSym, typename Cursor>
static inline int size_symbol(Pass& p, Cursor& c) {
    TurtleState& t = p.turtle;
    const float v = read_parameter(c).value;
    if (kSym == '!') t.thickness = scaled(t.thickness, v > 0.0f ? v : 0.7);
    if (kSym == '?') t.thickness = scaled(t.thickness, v > 0.0f ? v : 1.4285714285714286);
    if (kSym == '"') t.length = scaled(t.length, v > 0.0f ? v : kGrow);
    if (kSym == '\'') t.length = scaled(t.length, v > 0.0f ? v : kShrink);
    P::sized(p);
    return sizes_finite(t) ? kPassDone : kNotFinite;
}

// ] and }: the state saved last comes back (] keeps the time); an empty stack gives its
// bottom slot, whose state may come from elsewhere and so is tested.
template <typename P, char kSym, typename Cursor>
static inline int pop_symbol(Pass& p, Cursor& c) {
    TurtleState& t = p.turtle;
    const Ticks time = t.time;
    const bool widened = P::restores_widened(p);
    p.empty_pop = p.stacks->branches.count == 0;
    if (p.empty_pop) P::empty_pop(p);
    if (!pop_state(p.stacks->branches, &t)) return kPassEmptyPop;
    P::restored(p);
    if (kSym == ']') t.time = time;
    if (!widened) P::widen_all(p);
    if (kSym == '}') reached(p);
    c.advance();
    return p.empty_pop && !turtle_finite(t) ? kNotFinite : kPassDone;
}

// One symbol of pass policy P, the current symbol of cursor c; leaves the next symbol
// current. Every symbol of the alphabet has its case here, and only here.
template <typename P, typename Cursor>
__attribute__((always_inline)) static inline int perform(Pass& p, Cursor& c, char sym) {
    TurtleState& t = p.turtle;
    switch (static_cast<unsigned char>(sym)) {
        case '\0':
            return kEndOfText;
        case 'F':
            return move_symbol<P, 'F'>(p, c);
        case 'Z':
            return move_symbol<P, 'Z'>(p, c);
        case 'f':
            return move_symbol<P, 'f'>(p, c);
        case 'z':
            return move_symbol<P, 'z'>(p, c);
        case 'g':
            return move_symbol<P, 'g'>(p, c);
        case '+':
            return turn_symbol<P, '+'>(p, c);
        case '-':
            return turn_symbol<P, '-'>(p, c);
        case '&':
            return turn_symbol<P, '&'>(p, c);
        case '^':
            return turn_symbol<P, '^'>(p, c);
        case '<':
            return turn_symbol<P, '<'>(p, c);
        case '>':
            return turn_symbol<P, '>'>(p, c);
        case '|':  // turn around: forward and left reversed
            P::reorient(p, [](TurtleState& s) {
                s.fdirection = negated(s.fdirection);
                s.ldirection = negated(s.ldirection);
            });
            break;
        case '%':  // roll over: up and left reversed
            P::reorient(p, [](TurtleState& s) {
                s.udirection = negated(s.udirection);
                s.ldirection = negated(s.ldirection);
            });
            break;
        case '$':  // the left vector made horizontal
            P::reorient(p, [](TurtleState& s) {
                if (s.fdirection.x != 0.0f && s.fdirection.z != 0.0f) {
                    s.ldirection = cross(s.fdirection, Vec3{0.0f, 1.0f, 0.0f});
                    s.udirection = cross(s.fdirection, s.ldirection);
                }
            });
            break;
        case '~': {
            P::random(p);
            const float a = to_radians(read_parameter(c).value);
            P::reorient(p, [a](TurtleState& s) { random_turn(s, a); });
            return kPassDone;
        }
        case '!':
            return size_symbol<P, '!'>(p, c);
        case '?':
            return size_symbol<P, '?'>(p, c);
        case '"':
            return size_symbol<P, '"'>(p, c);
        case '\'':
            return size_symbol<P, '\''>(p, c);
        case ';': {
            const float v = read_parameter(c).value;
            t.angle = scaled(t.angle, v != 0.0f ? v : kGrow);
            return kPassDone;
        }
        case ':': {
            const float v = read_parameter(c).value;
            t.angle = scaled(t.angle, v != 0.0f ? v : kShrink);
            return kPassDone;
        }
        case '[':
            if (!push_state(p.stacks->branches, t)) return kPassStackFull;
            P::saved(p);
            break;
        case '{': {
            if (!push_state(p.stacks->branches, t)) return kPassStackFull;
            P::saved(p);
            const int32_t n = integer_parameter(read_wide_parameter(c).value, kChannelCount);
            t.channel = n >= 1 ? channel_of(n) : (t.channel + 1) % 16;
            t.bracemode = 1;
            return kPassDone;
        }
        case ']':
            return pop_symbol<P, ']'>(p, c);
        case '}':
            return pop_symbol<P, '}'>(p, c);
        case '\\': {
            push_value(p.stacks->times, t.time);
            const int32_t n = integer_parameter(read_wide_parameter(c).value, kChannelCount);
            if (n >= 1) t.channel = channel_of(n);
            return kPassDone;
        }
        case '*': {
            const int32_t n = integer_parameter(read_wide_parameter(c).value, kChannelCount);
            if (n >= 1) t.channel = channel_of(n);
            return kPassDone;
        }
        case '/':
            t.time = pop_value(p.stacks->times);
            reached(p);
            break;
        case 'c': {
            const WideParameter prm = read_wide_parameter(c);
            t.color = prm.given ? integer_parameter(prm.value, kColourPeriod)
                                : (wrapping_add(t.color, 1) % 255) + 1;
            return kPassDone;
        }
        case 'm': {
            const int32_t n = integer_parameter(read_wide_parameter(c).value, maps::kMapCount);
            t.map = ((n % maps::kMapCount) + maps::kMapCount) % maps::kMapCount;
            return kPassDone;
        }
        case 't':
            t.transposition = integer_parameter(read_wide_parameter(c).value, kKeyPeriod);
            return kPassDone;
        case 'T': {
            const int32_t n = integer_parameter(read_wide_parameter(c).value, kKeyPeriod);
            if (!p.transpose_stack_on) return kPassDone;
            if (n != 0) {
                push_value(p.stacks->transpositions, t.transposition);
                t.transposition = wrapping_add(t.transposition, n);
            } else {
                t.transposition = pop_value(p.stacks->transpositions);
            }
            return kPassDone;
        }
        case 'd':
            t.dfactor = factor_of(read_parameter(c).value);
            return kPassDone;
        case 'v':
            t.vfactor = factor_of(read_parameter(c).value);
            return kPassDone;
        case 'D': {
            const float v = read_parameter(c).value;
            if (p.factor_stacks_on) stacked_factor(t.dfactor, p.stacks->dfactors, v);
            return kPassDone;
        }
        case 'V': {
            const float v = read_parameter(c).value;
            if (p.factor_stacks_on) stacked_factor(t.vfactor, p.stacks->vfactors, v);
            return kPassDone;
        }
        case '(':  // a parameter of no symbol
            read_parameter(c);
            return kPassDone;
        default:  // no symbol of the alphabet: nothing to do
            break;
    }
    c.advance();
    return kPassDone;
}

// One symbol through the same code as the loop's, kept out of the loop: the first symbol
// of a pass, and execute_symbol. The cursor is a LoopCursor whatever the loop's, so that
// each policy has one copy of it.
template <typename P>
__attribute__((noinline)) static int perform_alone(Pass& p, LoopCursor& c, char sym) {
    return perform<P>(p, c, sym);
}

int execute_symbol(Pass& p, char sym) {
    LoopCursor c{p.cursor.text + p.cursor.pos, p.cursor.text + p.cursor.length};
    const int result = p.pass == kLimitsPass ? perform_alone<LimitsSymbolPolicy>(p, c, sym)
                                             : perform_alone<NotePolicy>(p, c, sym);
    p.cursor.pos = static_cast<size_t>(c.s - p.cursor.text);
    return result == kNotFinite ? kPassDone : result;
}

// The pass loop. The turtle is tested before the first symbol; after it the test runs in
// the symbols that change what it looks at: every other symbol leaves the turtle as finite
// as it was. (A ] or } restores a state that passed the test before it was saved, unless
// it popped an empty stack, whose bottom slot may come from elsewhere.) The user's stop is
// polled after every symbol. last_symbol is sym, the symbol performed last, kept in a
// register until the end.
template <typename P, typename Cursor>
static int run_loop(Pass& p) {
    ProductionCursor& cursor = p.cursor;
    Cursor c{cursor.text + cursor.pos, cursor.text + cursor.length};
    char sym = c.current();
    if (sym == '\0') return kPassDone;
    if (!turtle_finite(p.turtle)) return kPassArithmetic;
    LoopCursor first{c.s, c.end};
    int result = perform_alone<P>(p, first, sym);
    c.s = first.s;
    if (result == kPassDone || result == kNotFinite) P::first_done(p);
    char next = sym;
    if (result == kPassDone) {
        for (;;) {
            if (base::stop_requested()) {
                result = kPassStopped;
                break;
            }
            next = c.current();
            result = perform<P>(p, c, next);
            if (result != kPassDone) break;
            sym = next;
        }
        if (result != kEndOfText && result != kPassStopped) sym = next;
    }
    p.last_symbol = sym;
    if (result == kEndOfText) result = kPassDone;
    if (result == kNotFinite) {
        // What the loop does before the test of the next symbol, which fails.
        if (base::stop_requested())
            result = kPassStopped;
        else
            result = c.current() == '\0' ? kPassDone : kPassArithmetic;
    }
    cursor.pos = static_cast<size_t>(c.s - cursor.text);
    return result;
}

template <int kPass>
int run_symbols(Pass& p) {
    if (kPass == kLimitsPass) {
        if (p.terminated) return run_loop<LimitsPolicy, TerminatedCursor>(p);
        return run_loop<LimitsPolicy, LoopCursor>(p);
    }
    if (p.replay) {
        if (p.terminated) return run_loop<ReplayPolicy, TerminatedCursor>(p);
        return run_loop<ReplayPolicy, LoopCursor>(p);
    }
    if (p.terminated) return run_loop<NotePolicy, TerminatedCursor>(p);
    return run_loop<NotePolicy, LoopCursor>(p);
}

template int run_symbols<kLimitsPass>(Pass& p);

namespace {

// 1 for the characters of plain steps, 2 for the NUL that ends a text, 0 for the rest.
struct PlainTable {
    uint8_t of[256];
    constexpr PlainTable() : of() {
        for (int c = 1; c < 256; ++c) of[c] = 1;
        for (const char* c = "Zfzg|%$~!?\"';:{}\\*/cmtTdvDV().0123456789"; *c != '\0'; ++c)
            of[static_cast<unsigned char>(*c)] = 0;
        of[0] = 2;
    }
};
constexpr PlainTable kPlain;

}  // namespace

size_t plain_steps(const char* text, size_t length) {
    const unsigned char* const s = reinterpret_cast<const unsigned char*>(text);
    const uint8_t* const of = kPlain.of;
    size_t i = 0;
    // Eight at a time while all are plain: only 1s give 1 when and-ed together.
    for (; i + 8 <= length; i += 8)
        if ((of[s[i]] & of[s[i + 1]] & of[s[i + 2]] & of[s[i + 3]] & of[s[i + 4]] & of[s[i + 5]] &
             of[s[i + 6]] & of[s[i + 7]]) != 1)
            break;
    while (i < length && of[s[i]] == 1) ++i;
    return i == length || s[i] == '\0' ? i : 0;
}

bool plain_alphabet(const bool* may_hold) {
    for (int c = 0; c < 256; ++c)
        if (may_hold[c] && kPlain.of[c] != 1) return false;
    return true;
}

// The notes of the recorded moves from move to end, stride floats each, from time on;
// returns the time after them. kPitch, kVolume, kDuration: the variable reads a float of
// the move, else it gives every note the same. The values the loop reads are its own
// copies, which no store into the pool can change: they stay in registers.
template <bool kPitch, bool kVolume, bool kDuration>
static Ticks put_geometry_notes(const GeometryNotes& geometry, ListAppend& appended,
                                MoveRecord& record, float* move, const float* end, int stride,
                                Ticks time) {
    const GeometryNotes notes = geometry;
    ListAppend list = appended;
    VelocityMemo velocities;  // on the stack, so that no register holds its place
    if (kVolume) start_velocity_memo(velocities, notes.map->volume, notes.vfactor);
    for (; move != end; move += stride) {
        const uint32_t duration = kDuration ? geometry_duration(notes, move) : notes.duration;
        const uint32_t key = kPitch ? geometry_key(notes, move) : notes.key_bits;
        if (key != 0) {
            const uint32_t velocity =
                kVolume ? geometry_velocity(notes, velocities, move) : notes.velocity_bits;
            const uint32_t on_word = geometry_note_on(notes, key, velocity);
            if (!append_note(list, on_word, time, duration)) {
                // The pool may take the pages read before this move; the bottom slot may
                // still want its geometry.
                record.read = move;
                list = append_note_anywhere(list, on_word, time, duration);
            }
        }
        time += duration;
    }
    appended = list;
    return time;
}

using PutGeometryNotes = Ticks (*)(const GeometryNotes&, ListAppend&, MoveRecord&, float*,
                                   const float*, int, Ticks);

// put_geometry_notes for the variables that read a float of the move: pitch 4, volume 2,
// duration 1.
constexpr PutGeometryNotes kPutGeometryNotes[8] = {
    put_geometry_notes<false, false, false>, put_geometry_notes<false, false, true>,
    put_geometry_notes<false, true, false>,  put_geometry_notes<false, true, true>,
    put_geometry_notes<true, false, false>,  put_geometry_notes<true, false, true>,
    put_geometry_notes<true, true, false>,   put_geometry_notes<true, true, true>,
};

int run_recorded_moves(Pass& p, size_t symbols, int32_t moves, const BottomPush& bottom,
                       int depth) {
    TurtleState& t = p.turtle;
    MoveRecord& record = *p.record;
    // Nothing but the geometry changes from move to move: the map, the colour, the channel
    // and the factors are those of the start, every move is one state length, and the time
    // only grows.
    const float d = t.length;
    const GeometryNotes notes = geometry_notes(*p.notes, t, d, record.floats);
    const PutGeometryNotes put =
        kPutGeometryNotes[(notes.pitch_float >= 0) << 2 | (notes.volume_float >= 0) << 1 |
                          (notes.duration_float >= 0)];
    ListAppend list = begin_append(t.channel);
    Ticks time = t.time;
    // The bottom slot as a replay leaves it: the state of its last push, whose geometry
    // is that of the last move made with the stack empty before it (a pop to the bottom
    // brings back such a state, and a replay's turns change nothing) and whose time is the
    // time after the moves before it. The moves run in stretches that end at those two
    // moves and at the ends of the record's blocks.
    TurtleState bottom_state = t;
    // Only the last symbol is read, at the end.
    const char* const reading = p.cursor.text + symbols - 1;
    int32_t n = 0;
    while (n < moves) {
        if (record.read == record.read_end) next_move_block(record, reading);
        const int stride = record.floats;
        int32_t stop = n + static_cast<int32_t>(std::min<ptrdiff_t>(
                               moves - n, (record.read_end - record.read) / stride));
        if (bottom.move > n && bottom.move < stop) stop = bottom.move;
        if (bottom.moves_before > n && bottom.moves_before < stop) stop = bottom.moves_before;
        float* const move = record.read;
        float* const end = move + static_cast<ptrdiff_t>(stop - n) * stride;
        time = put(notes, list, record, move, end, stride, time);
        n = stop;
        record.read = end;
        if (n == bottom.move)
            std::memcpy(&bottom_state.x, end - stride, static_cast<size_t>(stride) * sizeof(float));
        if (n == bottom.moves_before) bottom_state.time = time;
    }
    end_append(list);
    t.time = time;
    if (moves > 0) {
        p.drawlength = d;
        if (time > p.total_time) p.total_time = time;
    }
    BranchStack& branches = p.stacks->branches;
    if (bottom.moves_before >= 0) branches.slots[0] = bottom_state;
    branches.count = depth;
    p.last_symbol = p.cursor.text[symbols - 1];
    p.cursor.pos = symbols;
    return kPassDone;
}
template int run_symbols<kNotePass>(Pass& p);

}  // namespace interp
