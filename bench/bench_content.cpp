// Content at scale: loading a 500-object content file, and destroying a 500-object copy beside
// instantiating it, measured in the same run. The last lines print each figure beside its goal:
// loading in at most 1.5 ms, destroying a copy in at most the time its instantiation takes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "host/content/content.h"
#include "host/content/instantiate.h"
#include "host/content/type_registry.h"
#include "host/core/behaviour.h"
#include "host/core/game_object.h"
#include "host/core/reflect.h"
#include "host/core/world.h"
#include "median_reporter.h"
#include "track_template.h"

namespace duorun {
namespace {

constexpr double kLoadGoalMs = 1.5;

using Template = bench::TrackTemplate;

void BM_LoadContent500(benchmark::State& state) {
    Template track;
    const std::string text = SaveObjectTree(*track.original);
    for (auto _ : state) {
        LoadResult result = LoadContentText(track.world, text, "track.json");
        benchmark::DoNotOptimize(result);
        state.PauseTiming();
        if (!result.Ok()) state.SkipWithError(result.error->ToString().c_str());
        for (GameObject* o : result.content.objects) track.world.Destroy(o);
        track.world.ProcessDestroyed();
        state.ResumeTiming();
    }
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_LoadContent500)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

void BM_Instantiate500(benchmark::State& state) {
    Template track;
    track.world.Destroy(Instantiate(*track.original));
    track.world.ProcessDestroyed();
    for (auto _ : state) {
        GameObject* copy = Instantiate(*track.original);
        benchmark::DoNotOptimize(copy);
        state.PauseTiming();
        track.world.Destroy(copy);
        track.world.ProcessDestroyed();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Instantiate500)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// Destruction as the game asks for it: Destroy, then the end of the frame frees the copy.
void BM_DestroyCopy500(benchmark::State& state) {
    Template track;
    track.world.Destroy(Instantiate(*track.original));
    track.world.ProcessDestroyed();
    for (auto _ : state) {
        state.PauseTiming();
        GameObject* copy = Instantiate(*track.original);
        state.ResumeTiming();
        track.world.Destroy(copy);
        track.world.ProcessDestroyed();
    }
}
BENCHMARK(BM_DestroyCopy500)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace duorun

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    duorun::bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto& m = reporter.medians;
    // The medians are in the benchmarks' unit, microseconds.
    if (m.count("BM_LoadContent500")) {
        const double ms = m.at("BM_LoadContent500") / 1000.0;
        const double ratio = ms / duorun::kLoadGoalMs;
        std::printf("load a 500-object content file: %.3f ms, %.2fx its goal of <= %.1f ms%s\n", ms,
                    ratio, duorun::kLoadGoalMs, ratio <= 1.0 ? "" : "  ABOVE GOAL");
    }
    if (m.count("BM_DestroyCopy500") && m.count("BM_Instantiate500") &&
        m.at("BM_Instantiate500") > 0) {
        const double ratio = m.at("BM_DestroyCopy500") / m.at("BM_Instantiate500");
        std::printf(
            "destroy a 500-object copy: %.3f ms, %.2fx its instantiation (%.3f ms; goal <= "
            "1x)%s\n",
            m.at("BM_DestroyCopy500") / 1000.0, ratio, m.at("BM_Instantiate500") / 1000.0,
            ratio <= 1.0 ? "" : "  ABOVE GOAL");
    }
    benchmark::Shutdown();
    return 0;
}
