// The tween runner against a header-only C++ tween library (Debian's libtweeny-dev), stepping
// the same 10,000 OutQuad float tweens, each writing its value through a callback, by one
// frame. Built only where the library's headers are installed.
//
// Goal: the runner steps at least 1.5 times as fast as the peer. Both are measured in the same
// run; the last line prints the ratio of the medians beside the goal.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <tweeny/tweeny.h>

#include "host/core/world.h"
#include "host/tween/runner.h"
#include "median_reporter.h"

namespace duorun {
namespace {

constexpr int kTweens = 10000;
constexpr float kFrame = 1.0f / 60.0f;
constexpr double kGoal = 1.5;

void PerTweenStep(benchmark::State& state) {
    state.counters["per_tween_step"] = benchmark::Counter(
        static_cast<double>(kTweens),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_RunnerOutQuadFloats(benchmark::State& state) {
    World world;
    TweenRunner& runner = world.Get<TweenRunner>();
    std::vector<float> values(kTweens);
    for (int i = 0; i < kTweens; ++i) {
        float* slot = &values[static_cast<std::size_t>(i)];
        // Long enough never to finish during the run.
        runner.Float(0.0f, 1.0f, 1.0e7f, [slot](float v) { *slot = v; }).SetEase(Ease::OutQuad);
    }
    for (auto _ : state) {
        runner.Update(kFrame, kFrame);
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
    PerTweenStep(state);
}
BENCHMARK(BM_RunnerOutQuadFloats)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_PeerOutQuadFloats(benchmark::State& state) {
    std::vector<float> values(kTweens);
    std::vector<tweeny::tween<float>> tweens;
    tweens.reserve(kTweens);
    for (int i = 0; i < kTweens; ++i) {
        float* slot = &values[static_cast<std::size_t>(i)];
        // Milliseconds, the library's usual unit; long enough never to finish.
        auto t = tweeny::from(0.0f).to(1.0f).during(1000000000u).via(tweeny::easing::quadraticOut);
        t.onStep([slot](float v) {
            *slot = v;
            return false;
        });
        tweens.push_back(std::move(t));
    }
    const auto frameMs = static_cast<std::int32_t>(kFrame * 1000.0f);
    for (auto _ : state) {
        for (auto& t : tweens) t.step(frameMs);
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
    PerTweenStep(state);
}
BENCHMARK(BM_PeerOutQuadFloats)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace duorun

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    duorun::bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto ours = reporter.medians.find("BM_RunnerOutQuadFloats");
    const auto peer = reporter.medians.find("BM_PeerOutQuadFloats");
    if (ours != reporter.medians.end() && peer != reporter.medians.end() && ours->second > 0.0) {
        const double ratio = peer->second / ours->second;
        std::printf(
            "10,000 OutQuad float tweens per step, runner vs peer: %.2fx (goal >= %.1fx)%s\n",
            ratio, duorun::kGoal, ratio >= duorun::kGoal ? "" : "  BELOW GOAL");
    }
    benchmark::Shutdown();
    return 0;
}
