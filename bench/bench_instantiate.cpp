// Instantiating a 500-object template: the cost of one copy, hooks included. The aim is below
// 0.5 ms per copy (median). Loading the same tree from its content text is measured next to it.
#include <benchmark/benchmark.h>

#include <string>

#include "host/content/content.h"
#include "host/content/instantiate.h"
#include "host/content/type_registry.h"
#include "host/core/behaviour.h"
#include "host/core/reflect.h"
#include "host/core/world.h"
#include "track_template.h"

namespace duorun {
namespace {

using Template = bench::TrackTemplate;

void BM_InstantiateTemplate(benchmark::State& state) {
    Template f;
    // Warm the per-world scratch and the allocator.
    f.world.Destroy(Instantiate(*f.original));
    f.world.ProcessDestroyed();
    for (auto _ : state) {
        GameObject* copy = Instantiate(*f.original);
        benchmark::DoNotOptimize(copy);
        state.PauseTiming();
        f.world.Destroy(copy);
        f.world.ProcessDestroyed();
        state.ResumeTiming();
    }
    state.counters["objects"] = f.objects;
}
BENCHMARK(BM_InstantiateTemplate)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

void BM_LoadTreeFromContent(benchmark::State& state) {
    Template f;
    const std::string text = SaveObjectTree(*f.original);
    for (auto _ : state) {
        LoadResult result = LoadContentText(f.world, text, "track.json");
        benchmark::DoNotOptimize(result);
        state.PauseTiming();
        for (GameObject* o : result.content.objects) f.world.Destroy(o);
        f.world.ProcessDestroyed();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadTreeFromContent)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace duorun

BENCHMARK_MAIN();
