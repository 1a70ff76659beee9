// The turtle's turns at machine speed: a + or - of the limits pass (a remembered rotation
// of the forward and up vectors about the left one, then the widening of their limits),
// with both vectors turned at once and with each turned and widened alone as before.
#include <benchmark/benchmark.h>

#include "interp/interpret_limits.h"
#include "interp/turtle_state.h"

namespace {

// The rotations the turns below keep.
interp::RotationCache rotations;

using interp::Vec3;

constexpr float kAngle = 0.4363323f;  // 25 degrees

// The plant's turns: one way, then the other, and again.
float angle_of(int i) {
    return (i & 1) != 0 ? -kAngle : kAngle;
}

void BM_TurnPair(benchmark::State& state) {
    interp::TurtleState t = interp::initial_turtle(25.0, 1.0f);
    interp::InterpretLimits limits;
    interp::init_interpret_limits(limits, 1.0f);
    int i = 0;
    for (auto _ : state) {
        interp::turn_pair(rotations, t.ldirection, t.fdirection, t.udirection, angle_of(i++));
        interp::widen_vector(limits, interp::kForwardLimits, t.fdirection);
        interp::widen_vector(limits, interp::kUpLimits, t.udirection);
        benchmark::DoNotOptimize(t);
        benchmark::DoNotOptimize(limits);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TurnPair);

void BM_TurnEachAlone(benchmark::State& state) {
    interp::TurtleState t = interp::initial_turtle(25.0, 1.0f);
    interp::InterpretLimits limits;
    interp::init_interpret_limits(limits, 1.0f);
    int i = 0;
    for (auto _ : state) {
        const interp::Rotation& r =
            interp::cached_rotation_about(rotations, t.ldirection, angle_of(i++));
        t.fdirection = interp::rotate(r, t.fdirection);
        t.udirection = interp::rotate(r, t.udirection);
        const Vec3 f = t.fdirection, u = t.udirection;
        interp::widen_limit(limits, interp::kForwardLimits, f.x);
        interp::widen_limit(limits, interp::kForwardLimits + 1, f.y);
        interp::widen_limit(limits, interp::kForwardLimits + 2, f.z);
        interp::widen_limit(limits, interp::kUpLimits, u.x);
        interp::widen_limit(limits, interp::kUpLimits + 1, u.y);
        interp::widen_limit(limits, interp::kUpLimits + 2, u.z);
        benchmark::DoNotOptimize(t);
        benchmark::DoNotOptimize(limits);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TurnEachAlone);

}  // namespace

BENCHMARK_MAIN();
