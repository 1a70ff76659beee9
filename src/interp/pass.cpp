// The pass loop. The per-symbol work is kept small, because productions run to tens of
// megabytes: the active map is not copied at all (notes read the map the turtle names
// directly, which gives the same notes as reloading a working copy every symbol).
#include "interp/pass.h"

#include <cmath>
#include <cstddef>
#include <cstdio>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "interp/arithmetic_fault.h"
#include "interp/event_list.h"
#include "interp/interpret_limits.h"
#include "interp/notes.h"
#include "maps/map_model.h"
#include "shell/report.h"

namespace interp {

int object_count = 0;
uint32_t total_time = 0;
char last_symbol = '\0';
char interpret_report[kReportSize] = "";

static Pass running;

const Pass& last_pass() {
    return running;
}

static float width_of(int variable) {
    if (variable < 0 || variable >= kLimitVariables) return 0.0f;
    return static_cast<float>(static_cast<double>(interpret_limits.maximum[variable]) -
                              interpret_limits.minimum[variable]);
}

// A map whose variable spans an infinite range cannot scale notes.
static bool map_widths_finite() {
    for (int i = 0; i < maps::kMapCount; ++i) {
        const maps::MusicMap& map = maps::music_maps[i];
        const float pitch = width_of(map.pitchVar);
        const float duration = width_of(map.durationVar);
        const float volume = width_of(map.volumeVar);
        if (std::isinf(pitch) || std::isinf(duration) || std::isinf(volume)) {
            std::snprintf(interpret_report, sizeof interpret_report,
                          "Map %d:\npitch variable width: %f,\nduration variable width: %f,\n"
                          "volume variable width: %f,\n",
                          i, pitch, duration, volume);
            return false;
        }
    }
    return true;
}

// std::isinf on the bit patterns, as the test runs after most symbols: the position
// (x, y, z and the next field) in one vector compare, length and thickness in another.
static inline bool turtle_finite(const TurtleState& t) {
#ifdef __SSE2__
    static_assert(offsetof(TurtleState, thickness) == offsetof(TurtleState, length) + 4,
                  "length and thickness are neighbours");
    const __m128i magnitude = _mm_set1_epi32(0x7FFFFFFF);
    const __m128i infinity = _mm_set1_epi32(0x7F800000);
    const __m128i position = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&t.x));
    const __m128i sizes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&t.length));
    const int a = _mm_movemask_ps(
        _mm_castsi128_ps(_mm_cmpeq_epi32(_mm_and_si128(position, magnitude), infinity)));
    const int b = _mm_movemask_ps(
        _mm_castsi128_ps(_mm_cmpeq_epi32(_mm_and_si128(sizes, magnitude), infinity)));
    return ((a & 0x7) | (b & 0x3)) == 0;
#else
    return !(std::isinf(t.x) || std::isinf(t.y) || std::isinf(t.z) || std::isinf(t.length) ||
             std::isinf(t.thickness));
#endif
}

static void report_infinite_turtle(const TurtleState& t) {
    char heading[64];
    std::snprintf(heading, sizeof heading, "Last Symbol Interpreted: %c\nLast Turtle State:\n",
                  last_symbol);
    format_turtle_state(interpret_report, sizeof interpret_report, heading, t);
}

// The symbols that change a turtle value the arithmetic test looks at, or might: after
// any other symbol the turtle is as finite as it was before it.
struct FloatSymbols {
    bool changes[256] = {};
    FloatSymbols() {
        for (const char* s = "FZfzg+-&^<>|%$~!?\"';:]}"; *s != '\0'; ++s)
            changes[static_cast<unsigned char>(*s)] = true;
    }
};
static const FloatSymbols float_symbols;

// The turtle is tested before every symbol. The first symbol of the limits pass widens
// every limit, as the initial values may lie outside them; after that each symbol
// widens only the limits of the values it changed, which is the same.
template <int kPass>
static int run_symbols(Pass& p) {
    TurtleState& t = p.turtle;
    char sym = p.cursor.current();
    if (sym == '\0') return kPassDone;
    if (!turtle_finite(t)) {
        report_infinite_turtle(t);
        return kPassArithmetic;
    }
    last_symbol = sym;
    int result = executeSymbol(p, sym);
    if (result != kPassDone) return result;
    if (kPass == kLimitsPass) update_limits(interpret_limits, t, p.drawlength);
    for (;;) {
        if (t.time > total_time) total_time = t.time;
        if (shell::stop_requested()) return kPassStopped;
        const bool changed = float_symbols.changes[static_cast<unsigned char>(sym)];
        sym = p.cursor.current();
        if (sym == '\0') return kPassDone;
        if (changed && !turtle_finite(t)) {
            report_infinite_turtle(t);
            return kPassArithmetic;
        }
        last_symbol = sym;
        result = perform_symbol<kPass>(p, sym);
        if (result != kPassDone) return result;
    }
}

static int run_pass(int pass, const PassInput& input, DrawHook draw) {
    for (MidiNoteList& list : midinotelist) {
        list.flags &= static_cast<uint8_t>(~kListEnabled);
        list.elapsed = 0;
    }
    if (pass == kNotePass && !map_widths_finite()) return kPassArithmetic;
    if (pass == kNotePass) prepare_pass_notes(interpret_limits);
    start_pass(running, pass, input, pass == kNotePass ? draw : nullptr);
    total_time = 0;
    if (pass == kLimitsPass) return run_symbols<kLimitsPass>(running);
    return run_symbols<kNotePass>(running);
}

int interpret(int pass, const PassInput& input, DrawHook draw) {
    install_arithmetic_fault(&running.turtle);
    const int result = run_pass(pass, input, draw);
    remove_arithmetic_fault();
    if (pass == kLimitsPass) object_count = running.objects;
    return result;
}

}  // namespace interp
