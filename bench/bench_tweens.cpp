// The cost of advancing many concurrent tweens by one frame: plain tweens, looping tweens and
// tweens inside sequences, 10,000 of each.
//
// Reported per tween-step ("per_tween_step", seconds): the median over the repetitions is the
// figure to quote.
#include <benchmark/benchmark.h>

#include <vector>

#include "host/core/transform.h"
#include "host/core/world.h"
#include "host/tween/runner.h"

namespace duorun {
namespace {

constexpr int kTweens = 10000;
constexpr float kFrame = 1.0f / 60.0f;

void PerTweenStep(benchmark::State& state) {
    state.counters["per_tween_step"] = benchmark::Counter(
        static_cast<double>(kTweens),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// 10,000 float tweens, each writing its own value, advanced by the runner alone.
void BM_FloatTweensUpdate(benchmark::State& state) {
    World world;
    TweenRunner& runner = world.Get<TweenRunner>();
    std::vector<float> values(kTweens);
    for (int i = 0; i < kTweens; ++i) {
        float* slot = &values[static_cast<std::size_t>(i)];
        // Long enough never to finish during the run.
        runner.Float(0.0f, 1.0f, 1.0e7f, [slot](float v) { *slot = v; })
            .SetEase(static_cast<Ease>(i % static_cast<int>(Ease::Count)));
    }
    for (auto _ : state) {
        runner.Update(kFrame, kFrame);
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
    PerTweenStep(state);
}
BENCHMARK(BM_FloatTweensUpdate)->Repetitions(9)->ReportAggregatesOnly(true);

// The same with the default ease, through a whole world frame.
void BM_FloatTweensWorldStep(benchmark::State& state) {
    World world;
    TweenRunner& runner = world.Get<TweenRunner>();
    std::vector<float> values(kTweens);
    for (int i = 0; i < kTweens; ++i) {
        float* slot = &values[static_cast<std::size_t>(i)];
        runner.Float(0.0f, 1.0f, 1.0e7f, [slot](float v) { *slot = v; });
    }
    for (auto _ : state) {
        world.Step(kFrame);
        benchmark::DoNotOptimize(values.data());
    }
    PerTweenStep(state);
}
BENCHMARK(BM_FloatTweensWorldStep)->Repetitions(9)->ReportAggregatesOnly(true);

// Transform tweens: 10,000 local moves on 10,000 objects.
void BM_LocalMoveTweensUpdate(benchmark::State& state) {
    World world;
    TweenRunner& runner = world.Get<TweenRunner>();
    for (int i = 0; i < kTweens; ++i) {
        Transform& t = world.CreateObject("o").GetTransform();
        runner.LocalMove(t, {1, 2, 3}, 1.0e7f);
    }
    for (auto _ : state) runner.Update(kFrame, kFrame);
    PerTweenStep(state);
}
BENCHMARK(BM_LocalMoveTweensUpdate)->Repetitions(9)->ReportAggregatesOnly(true);

// 10,000 float tweens looping back and forth without end, each loop a second long, so that
// loops turn during the run.
void BM_YoyoTweensUpdate(benchmark::State& state) {
    World world;
    TweenRunner& runner = world.Get<TweenRunner>();
    std::vector<float> values(kTweens);
    for (int i = 0; i < kTweens; ++i) {
        float* slot = &values[static_cast<std::size_t>(i)];
        runner.Float(0.0f, 1.0f, 1.0f, [slot](float v) { *slot = v; })
            .SetLoops(kEndlessLoops, LoopType::Yoyo);
    }
    for (auto _ : state) {
        runner.Update(kFrame, kFrame);
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
    PerTweenStep(state);
}
BENCHMARK(BM_YoyoTweensUpdate)->Repetitions(9)->ReportAggregatesOnly(true);

// 10,000 float tweens in 2,500 endless sequences of four: two one after the other, one joined,
// one inserted, with a callback between.
void BM_SequencedTweensUpdate(benchmark::State& state) {
    World world;
    TweenRunner& runner = world.Get<TweenRunner>();
    std::vector<float> values(kTweens);
    int calls = 0;
    for (int i = 0; i < kTweens; i += 4) {
        auto item = [&](int k, float seconds) {
            float* slot = &values[static_cast<std::size_t>(i + k)];
            return runner.Float(0.0f, 1.0f, seconds, [slot](float v) { *slot = v; });
        };
        Sequence s = runner.MakeSequence();
        s.Append(item(0, 0.5f))
            .Join(item(1, 0.25f))
            .AppendCallback([&calls] { ++calls; })
            .Append(item(2, 0.5f))
            .Insert(0.25f, item(3, 0.5f))
            .SetLoops(kEndlessLoops);
    }
    for (auto _ : state) {
        runner.Update(kFrame, kFrame);
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(calls);
    PerTweenStep(state);
}
BENCHMARK(BM_SequencedTweensUpdate)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace duorun

BENCHMARK_MAIN();
