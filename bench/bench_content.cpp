// Content at scale: loading a content file of 500 and of 50,000 objects, beside the JSON
// library's own parse of the same text, and destroying a 500-object copy beside instantiating
// it, measured in the same run. The last lines are rows of the bench table, each figure beside
// its goal: loading 500 objects in at most 1.5 ms; at 50,000 objects at most 1.2 times the
// cost per object at 500 (linear), and at most 5 times the parse alone; destroying a copy in
// at most the time its instantiation takes.
#include <benchmark/benchmark.h>
#include <simdjson.h>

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
#include "table_row.h"
#include "track_template.h"

namespace duorun {
namespace {

constexpr double kLoadGoalMs = 1.5;

using Template = bench::TrackTemplate;

// Loads the track's text into its world and destroys what it made; while the timer runs, the
// destruction is left out of it.
void LoadAndDestroy(benchmark::State& state, Template& track, const std::string& text,
                    bool timed = true) {
    LoadResult result = LoadContentText(track.world, text, "track.json");
    benchmark::DoNotOptimize(result);
    if (timed) state.PauseTiming();
    if (!result.Ok()) state.SkipWithError(result.error->ToString().c_str());
    for (GameObject* o : result.content.objects) track.world.Destroy(o);
    track.world.ProcessDestroyed();
    if (timed) state.ResumeTiming();
}

// A load in a run of loads, as a program's files at start after the first: the world keeps its
// parser from one load to the next (KeepContentParser, as the program holds one over its
// files), and the heap has room the last load's objects left. One load runs first, untimed, so
// that every size is measured in that state (the parse below is measured with its parser reused
// too).
void BM_LoadContent(benchmark::State& state) {
    Template track(static_cast<int>(state.range(0)));
    const std::string text = SaveObjectTree(*track.original);
    const KeepContentParser keep(track.world);
    LoadAndDestroy(state, track, text, false);
    for (auto _ : state) LoadAndDestroy(state, track, text);
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_LoadContent)
    ->Arg(500)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
// Between the two, a file whose parse and objects still fit the shared cache: where the cost
// per object turns is the cache, not the loader.
BENCHMARK(BM_LoadContent)
    ->Arg(5000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_LoadContent)
    ->Arg(50000)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The first load of a fresh world, beside: its parser and its heap are new, and the system
// hands them fresh pages.
void BM_LoadContentFirst(benchmark::State& state) {
    Template track(static_cast<int>(state.range(0)));
    const std::string text = SaveObjectTree(*track.original);
    for (auto _ : state) LoadAndDestroy(state, track, text);
}
BENCHMARK(BM_LoadContentFirst)
    ->Arg(50000)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The JSON library's own parse of the same file, into its document, from text already padded
// as it asks: the floor under any loading of it.
void BM_ParseOnly(benchmark::State& state) {
    Template track(static_cast<int>(state.range(0)));
    const simdjson::padded_string text(SaveObjectTree(*track.original));
    simdjson::dom::parser parser;
    for (auto _ : state) {
        auto document = parser.parse(text);
        if (document.error()) state.SkipWithError(simdjson::error_message(document.error()));
        benchmark::DoNotOptimize(document);
    }
}
BENCHMARK(BM_ParseOnly)
    ->Arg(50000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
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
    // CPU times: the machine may be busy with other work.
    const auto& m = reporter.cpuMedians;
    using duorun::bench::Row;
    char figure[200];
    char floor[120];
    char ratio[80];
    // The medians are in the benchmarks' unit, microseconds.
    if (m.count("BM_LoadContent/500")) {
        const double ms = m.at("BM_LoadContent/500") / 1000.0;
        std::snprintf(figure, sizeof figure, "%.3f ms", ms);
        std::snprintf(ratio, sizeof ratio, "%.2fx the goal", ms / duorun::kLoadGoalMs);
        Row("load a 500-object content file", "<= 1.5 ms", figure, "the goal", ratio,
            ms <= duorun::kLoadGoalMs);
    }
    if (m.count("BM_LoadContent/500") && m.count("BM_LoadContent/50000") &&
        m.count("BM_ParseOnly/50000")) {
        const double small = m.at("BM_LoadContent/500") / 500.0;
        const double large = m.at("BM_LoadContent/50000") / 50000.0;
        const double parse = m.at("BM_ParseOnly/50000");
        const double linear = large / small;
        const double overParse = m.at("BM_LoadContent/50000") / parse;
        // 5,000 objects, and the first load of a fresh world, for the record
        char middle[40] = "";
        if (m.count("BM_LoadContent/5000"))
            std::snprintf(middle, sizeof middle, ", 5,000: %.2f us",
                          m.at("BM_LoadContent/5000") / 5000.0);
        char first[48] = "";
        if (m.count("BM_LoadContentFirst/50000"))
            std::snprintf(first, sizeof first, "; a fresh world's first load %.1f ms",
                          m.at("BM_LoadContentFirst/50000") / 1000.0);
        std::snprintf(figure, sizeof figure, "%.1f ms, %.2f us an object (500: %.2f us%s)%s",
                      m.at("BM_LoadContent/50000") / 1000.0, large, small, middle, first);
        std::snprintf(floor, sizeof floor, "its parse alone %.1f ms", parse / 1000.0);
        std::snprintf(ratio, sizeof ratio, "%.2fx per object / %.1fx the parse", linear, overParse);
        Row("load a 50,000-object content file", "<= 1.2x per object at 500; <= 5x the parse",
            figure, floor, ratio, linear <= 1.2 && overParse <= 5.0);
    }
    if (m.count("BM_DestroyCopy500") && m.count("BM_Instantiate500") &&
        m.at("BM_Instantiate500") > 0) {
        const double ratioTo = m.at("BM_DestroyCopy500") / m.at("BM_Instantiate500");
        std::snprintf(figure, sizeof figure, "%.3f ms", m.at("BM_DestroyCopy500") / 1000.0);
        std::snprintf(floor, sizeof floor, "its instantiation %.3f ms",
                      m.at("BM_Instantiate500") / 1000.0);
        std::snprintf(ratio, sizeof ratio, "%.2fx", ratioTo);
        Row("destroy a 500-object copy", "<= its instantiation", figure, floor, ratio,
            ratioTo <= 1.0);
    }
    benchmark::Shutdown();
    return 0;
}
