// The symbol alphabet of the turtle.
#include "interp/symbols.h"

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

void start_pass(Pass& p, int pass, const PassInput& input, DrawHook draw, NoteState* notes) {
    p.cursor = ProductionCursor{input.production, input.length, 0};
    p.pass = pass;
    p.turtle = initial_turtle(input.basic_angle, input.thickness);
    p.drawlength = 10.0f;
    p.transpose_stack_on = maps::music_maps[0].transposeStack != 0;
    p.factor_stacks_on = maps::music_maps[0].factorStacks != 0;
    p.moved = false;
    p.fresh_from = kStackSlots;
    p.objects = 0;
    p.empty_pop = false;
    p.draw = draw;
    p.notes = notes;
    p.replay = false;
    p.terminated = false;
    branch_stack.count = 0;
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

enum class Move { kSounding, kBraced, kRest };

// The pass loop keeps total_time, the largest time reached. Only a move, a } and a /
// can take the time past it: a ] keeps the time, and the others leave it alone. (The
// pops can bring back a time of an earlier pass, from an empty stack's bottom slot.)
static inline void reached(const TurtleState& t) {
    if (t.time > total_time) total_time = t.time;
}

// The step of a move symbol, then its note, its line or its rest. kInLoop: run by the
// pass loop, so the limits pass widens the limits by the new position.
template <int kPass, bool kInLoop, bool kReplay = false>
__attribute__((always_inline)) static inline void move(Pass& p, float d, Move kind) {
    TurtleState& t = p.turtle;
    const double step = d;
    const float x0 = t.x, y0 = t.y, z0 = t.z;
    float x = x0, y = y0, z = z0;
    if (kReplay) {
        replay_move(t);
    } else {
        x = static_cast<float>(static_cast<double>(x0) + step * t.fdirection.x);
        y = static_cast<float>(static_cast<double>(y0) + step * t.fdirection.y);
        z = static_cast<float>(static_cast<double>(z0) + step * t.fdirection.z);
        t.x = x;
        t.y = y;
        t.z = z;
    }
    p.drawlength = d;
    const bool sounds = kind == Move::kSounding || (kind == Move::kBraced && t.bracemode == 1);
    if (kPass == kLimitsPass) {
        if (sounds) ++p.objects;
        if (!p.moved) {
            reset_limits_at_first_move(interpret_limits, t, p.drawlength);
            p.moved = true;
            p.fresh_from = kStackSlots;
        }
        if (kInLoop) {
#ifdef __SSE2__
            // The new position with the forward x, from the registers that hold them.
            const __m128 position = _mm_setr_ps(x, y, z, t.fdirection.x);
            widen_position(interpret_limits, position, z, d);
            record_move(position, t, p.objects);
#else
            widen_position(interpret_limits, t, p.drawlength);
            record_move(t, p.objects);
#endif
        }
        return;
    }
    if (!sounds) {
        make_rest(*p.notes, t, p.drawlength);
        if (kInLoop) reached(t);
        return;
    }
    make_note(*p.notes, t, p.drawlength, t.channel);
    if (kInLoop) reached(t);
    if (p.draw != nullptr)
        p.draw(x0, y0, z0, static_cast<float>(step * t.fdirection.x),
               static_cast<float>(step * t.fdirection.y), static_cast<float>(step * t.fdirection.z),
               t.color);
}

// A turn by angle (radians) about axis: first and second are turned in that order.
__attribute__((always_inline)) static inline void turn(const Vec3& axis, Vec3& first, Vec3& second,
                                                       float angle) {
    turn_pair(axis, first, second, angle);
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

// The limits pass keeps track of the branch stack's slots that were saved after the
// first-move reset: every value of such a state had been widened into the limits when
// it was saved, so restoring it widens nothing. A slot saved before the reset, or one
// left by an earlier pass (an empty stack's bottom slot), must be widened again. The
// lowest slot saved since the reset is enough to know: every live slot above it was
// saved after it.
static inline void saved_state(Pass& p) {
    const int slot = branch_stack.count - 1;
    if (p.moved && slot < p.fresh_from) p.fresh_from = slot;
}

static inline bool restores_widened_state(const Pass& p) {
    const int slot = branch_stack.count > 0 ? branch_stack.count - 1 : 0;
    return p.moved && slot >= p.fresh_from;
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

// A symbol of the pass loop left a turtle value infinite: the loop ends with
// kPassArithmetic at the test before the next symbol, if there is one.
constexpr int kNotFinite = 1;

// A move symbol with its parameter, each symbol its own copy of the code.
template <int kPass, bool kInLoop, char kSym, typename Cursor, bool kReplay = false>
static inline int move_symbol(Pass& p, Cursor& c) {
    TurtleState& t = p.turtle;
    const Parameter prm = read_parameter(c);
    constexpr bool half = kSym == 'Z' || kSym == 'z';
    float d = prm.value;
    if (!(d > 0.0f)) d = half ? static_cast<float>(static_cast<double>(t.length) / 2.0) : t.length;
    constexpr Move kind = kSym == 'g'                    ? Move::kRest
                          : (kSym == 'F' || kSym == 'Z') ? Move::kSounding
                                                         : Move::kBraced;
    move<kPass, kInLoop, kReplay>(p, d, kind);
    // A replayed position passed this test in the limits pass.
    return kInLoop && !kReplay && !position_finite(t) ? kNotFinite : kPassDone;
}

// A turn symbol with its parameter. The axis of a turn stays as it was: only the two
// turned vectors widen.
template <int kPass, bool kInLoop, char kSym, typename Cursor, bool kReplay = false>
static inline void turn_symbol(Pass& p, Cursor& c) {
    constexpr bool widen = kPass == kLimitsPass && kInLoop;
    TurtleState& t = p.turtle;
    const Parameter prm = read_parameter(c);
    if (kReplay) return;  // the next move reads the directions back
    float a = prm.value != 0.0f ? to_radians(prm.value) : t.angle;
    if (kSym == '-' || kSym == '^' || kSym == '>') a = -a;
    if (kSym == '+' || kSym == '-') {
        turn(t.ldirection, t.fdirection, t.udirection, a);
        if (widen) widen_vector(interpret_limits, kForwardLimits, t.fdirection);
        if (widen) widen_vector(interpret_limits, kUpLimits, t.udirection);
    } else if (kSym == '&' || kSym == '^') {
        turn(t.udirection, t.fdirection, t.ldirection, a);
        if (widen) widen_vector(interpret_limits, kForwardLimits, t.fdirection);
        if (widen) widen_vector(interpret_limits, kLeftLimits, t.ldirection);
    } else {
        turn(t.fdirection, t.ldirection, t.udirection, a);
        if (widen) widen_vector(interpret_limits, kLeftLimits, t.ldirection);
        if (widen) widen_vector(interpret_limits, kUpLimits, t.udirection);
    }
}

// A symbol of pass kPass; with kInLoop (run by the pass loop) the limits pass also widens
// interpret_limits by every value the symbol changed, which is all that widening after it
// could change. The cursor is the Pass's own, or the pass loop's copy of it.
template <int kPass, bool kInLoop, typename Cursor, bool kReplay = false>
__attribute__((always_inline)) static inline int perform(Pass& p, Cursor& c, char sym) {
    constexpr bool widen = kPass == kLimitsPass && kInLoop;
    TurtleState& t = p.turtle;
    switch (static_cast<unsigned char>(sym)) {
        case 'F':
            return move_symbol<kPass, kInLoop, 'F', Cursor, kReplay>(p, c);
        case 'Z':
            return move_symbol<kPass, kInLoop, 'Z', Cursor, kReplay>(p, c);
        case 'f':
            return move_symbol<kPass, kInLoop, 'f', Cursor, kReplay>(p, c);
        case 'z':
            return move_symbol<kPass, kInLoop, 'z', Cursor, kReplay>(p, c);
        case 'g':
            return move_symbol<kPass, kInLoop, 'g', Cursor, kReplay>(p, c);
        case '+':
            turn_symbol<kPass, kInLoop, '+', Cursor, kReplay>(p, c);
            return kPassDone;
        case '-':
            turn_symbol<kPass, kInLoop, '-', Cursor, kReplay>(p, c);
            return kPassDone;
        case '&':
            turn_symbol<kPass, kInLoop, '&', Cursor, kReplay>(p, c);
            return kPassDone;
        case '^':
            turn_symbol<kPass, kInLoop, '^', Cursor, kReplay>(p, c);
            return kPassDone;
        case '<':
            turn_symbol<kPass, kInLoop, '<', Cursor, kReplay>(p, c);
            return kPassDone;
        case '>':
            turn_symbol<kPass, kInLoop, '>', Cursor, kReplay>(p, c);
            return kPassDone;
        case '|':
            if (kReplay) break;
            t.fdirection = negated(t.fdirection);
            t.ldirection = negated(t.ldirection);
            if (widen) widen_directions(interpret_limits, t);
            break;
        case '%':
            if (kReplay) break;
            t.udirection = negated(t.udirection);
            t.ldirection = negated(t.ldirection);
            if (widen) widen_directions(interpret_limits, t);
            break;
        case '$':
            if (kReplay) break;
            if (t.fdirection.x != 0.0f && t.fdirection.z != 0.0f) {
                t.ldirection = cross(t.fdirection, Vec3{0.0f, 1.0f, 0.0f});
                t.udirection = cross(t.fdirection, t.ldirection);
            }
            if (widen) widen_directions(interpret_limits, t);
            break;
        case '~': {
            // The random angles make the note pass's turns differ when its seed does.
            if (kPass == kLimitsPass) spoil_move_record();
            const Parameter prm = read_parameter(c);
            random_turn(t, to_radians(prm.value));
            if (widen) widen_directions(interpret_limits, t);
            return kPassDone;
        }
        case '!':
        case '?':
        case '"':
        case '\'': {
            const float v = read_parameter(c).value;
            if (sym == '!') t.thickness = scaled(t.thickness, v > 0.0f ? v : 0.7);
            if (sym == '?') t.thickness = scaled(t.thickness, v > 0.0f ? v : 1.4285714285714286);
            if (sym == '"') t.length = scaled(t.length, v > 0.0f ? v : kGrow);
            if (sym == '\'') t.length = scaled(t.length, v > 0.0f ? v : kShrink);
            if (widen) {
                widen_limit(interpret_limits, kLengthLimit, t.length);
                widen_limit(interpret_limits, kThicknessLimit, t.thickness);
            }
            return kInLoop && !sizes_finite(t) ? kNotFinite : kPassDone;
        }
        case ';':
        case ':': {
            const float v = read_parameter(c).value;
            t.angle = scaled(t.angle, v != 0.0f ? v : (sym == ';' ? kGrow : kShrink));
            return kPassDone;
        }
        case '[':
            if (!push_state(branch_stack, t)) return kPassStackFull;
            if (widen) saved_state(p);
            break;
        case '{': {
            if (!push_state(branch_stack, t)) return kPassStackFull;
            if (widen) saved_state(p);
            const int32_t n = integer_parameter(read_wide_parameter(c).value, kChannelCount);
            t.channel = n >= 1 ? channel_of(n) : (t.channel + 1) % 16;
            t.bracemode = 1;
            return kPassDone;
        }
        case ']': {
            const Ticks time = t.time;
            const bool widened = !widen || restores_widened_state(p);
            p.empty_pop = branch_stack.count == 0;
            if (kPass == kLimitsPass && p.empty_pop) spoil_move_record();
            if (!pop_state(branch_stack, &t)) return kPassEmptyPop;
            t.time = time;
            if (!widened) update_limits(interpret_limits, t, p.drawlength);
            c.advance();
            return kInLoop && p.empty_pop && !turtle_finite(t) ? kNotFinite : kPassDone;
        }
        case '}': {
            const bool widened = !widen || restores_widened_state(p);
            p.empty_pop = branch_stack.count == 0;
            if (kPass == kLimitsPass && p.empty_pop) spoil_move_record();
            if (!pop_state(branch_stack, &t)) return kPassEmptyPop;
            if (!widened) update_limits(interpret_limits, t, p.drawlength);
            if (kInLoop) reached(t);
            c.advance();
            return kInLoop && p.empty_pop && !turtle_finite(t) ? kNotFinite : kPassDone;
        }
        case '\\':
        case '*': {
            if (sym == '\\') push_value(time_stack, t.time);
            const int32_t n = integer_parameter(read_wide_parameter(c).value, kChannelCount);
            if (n >= 1) t.channel = channel_of(n);
            return kPassDone;
        }
        case '/':
            t.time = pop_value(time_stack);
            if (kInLoop) reached(t);
            break;
        case 'c': {
            const WideParameter prm = read_wide_parameter(c);
            t.color =
                prm.given ? integer_parameter(prm.value, kColourPeriod) : ((t.color + 1) % 255) + 1;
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
                push_value(transposition_stack, t.transposition);
                t.transposition = wrapping_add(t.transposition, n);
            } else {
                t.transposition = pop_value(transposition_stack);
            }
            return kPassDone;
        }
        case 'd':
        case 'v': {
            const float v = read_parameter(c).value;
            (sym == 'd' ? t.dfactor : t.vfactor) = v > 0.0f ? v : 1.0f;
            return kPassDone;
        }
        case 'D':
        case 'V': {
            const float v = read_parameter(c).value;
            if (!p.factor_stacks_on) return kPassDone;
            if (sym == 'D')
                stacked_factor(t.dfactor, dfactor_stack, v);
            else
                stacked_factor(t.vfactor, vfactor_stack, v);
            return kPassDone;
        }
        case '(':
            read_parameter(c);
            return kPassDone;
        default:
            break;
    }
    c.advance();
    return kPassDone;
}

int execute_symbol(Pass& p, char sym) {
    if (p.pass == kLimitsPass) return perform<kLimitsPass, false>(p, p.cursor, sym);
    return perform<kNotePass, false>(p, p.cursor, sym);
}

// The symbols of the alphabet, each with a name for its label in the pass loop.
// clang-format off
#define QUARV_SYMBOLS(X) \
    X('F', F) \
    X('Z', Z) \
    X('f', f) \
    X('z', z) \
    X('g', g) \
    X('+', plus) \
    X('-', minus) \
    X('&', and) \
    X('^', caret) \
    X('<', less) \
    X('>', greater) \
    X('|', bar) \
    X('%', percent) \
    X('$', dollar) \
    X('~', tilde) \
    X('!', bang) \
    X('?', question) \
    X('"', quote) \
    X('\'', apostrophe) \
    X(';', semicolon) \
    X(':', colon) \
    X('[', open) \
    X('{', brace) \
    X(']', close) \
    X('}', unbrace) \
    X('\\', backslash) \
    X('*', star) \
    X('/', slash) \
    X('c', c) \
    X('m', m) \
    X('t', t) \
    X('T', T) \
    X('d', d) \
    X('v', v) \
    X('D', D) \
    X('V', V) \
    X('(', parenthesis)
// clang-format on

// The turtle is tested before every symbol. After the first symbol the test runs in the
// symbols that change what it looks at: every other symbol leaves the turtle as finite
// as it was. (A ] or } restores a state that passed the test before it was saved, unless
// it popped an empty stack, whose bottom slot may come from elsewhere.) The first symbol
// of the limits pass widens every limit, as the initial values may lie outside them;
// after that each symbol widens only the limits of the values it changed, which is the
// same.
template <int kPass, bool kReplay, typename Cursor>
static int run_loop(Pass& p) {
    TurtleState& t = p.turtle;
    char sym = p.cursor.current();
    if (sym == '\0') return kPassDone;
    if (!turtle_finite(t)) return kPassArithmetic;
    last_symbol = sym;
    int result = execute_symbol(p, sym);
    if (result != kPassDone) return result;
    const bool moved = sym == 'F' || sym == 'Z' || sym == 'f' || sym == 'z' || sym == 'g';
    if (kPass == kLimitsPass && moved) record_move(t, p.objects);
    if (kReplay && moved) replay_move(t);  // the same values: the first move ran in full
    if (kPass == kLimitsPass) update_limits(interpret_limits, t, p.drawlength);
    reached(t);
    if (!turtle_finite(t)) result = kNotFinite;
    ProductionCursor& cursor = p.cursor;
    Cursor c{cursor.text + cursor.pos, cursor.text + cursor.length};
    // Each symbol jumps straight to its own copy of its code through a table of 256
    // labels: a switch would test the range and add a table offset on every symbol. The
    // end of the text reads as NUL. last_symbol is sym, the symbol performed last, kept in
    // a register until the end.
    static void* labels[256];
    static bool labelled = false;
    if (!labelled) {
        for (void*& label : labels) label = &&other;
        labels[0] = &&end_of_text;
#define QUARV_LABEL(ch, name) labels[static_cast<unsigned char>(ch)] = &&symbol_##name;
        QUARV_SYMBOLS(QUARV_LABEL)
#undef QUARV_LABEL
        labelled = true;
    }
    char next;
    if (result != kPassDone) goto finished;
next_symbol:
    if (base::stop_requested()) {
        result = kPassStopped;
        goto finished;
    }
    next = c.current();
    goto* labels[static_cast<unsigned char>(next)];
#define QUARV_PERFORM(ch, name)                                               \
    symbol_##name : result = perform<kPass, true, Cursor, kReplay>(p, c, ch); \
    goto performed;
    QUARV_SYMBOLS(QUARV_PERFORM)
#undef QUARV_PERFORM
other:  // no symbol of the alphabet: nothing to do
    c.advance();
    sym = next;
    goto next_symbol;
performed:
    sym = next;
    if (result == kPassDone) goto next_symbol;
    goto finished;
end_of_text:
    result = kPassDone;
finished:
    last_symbol = sym;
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
    if (p.terminated) {
        if (kPass == kNotePass && p.replay) return run_loop<kNotePass, true, TerminatedCursor>(p);
        return run_loop<kPass, false, TerminatedCursor>(p);
    }
    if (kPass == kNotePass && p.replay) return run_loop<kNotePass, true, LoopCursor>(p);
    return run_loop<kPass, false, LoopCursor>(p);
}

template int run_symbols<kLimitsPass>(Pass& p);
template int run_symbols<kNotePass>(Pass& p);

}  // namespace interp
