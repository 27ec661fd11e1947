// `duorun check` on the shipped content, timed on one core: every template at every frame rate
// and ready-screen wait, its difficulty, and the first fifty served levels in one run. Prints
// each part's share beside the whole, against the goal of 30 s, as a row of `make bench`'s
// table.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "game/game_session.h"
#include "game/level_check.h"
#include "table_row.h"

namespace duorun {
namespace {

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void BM_CheckShippedContent(benchmark::State& state) {
    double whole = 0, templates = 0, served = 0;
    int failing = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        LevelCheck::Options options;
        options.dataDir = GameSession::DefaultDataDir();
        const LevelCheck check(options);
        const auto played = std::chrono::steady_clock::now();
        failing = 0;
        for (const std::string& name : check.Templates())
            failing += check.CheckTemplate(name).failures.empty() ? 0 : 1;
        templates = Seconds(played);
        const auto run = std::chrono::steady_clock::now();
        failing += static_cast<int>(check.CheckServedRun().size());
        served = Seconds(run);
        whole = Seconds(start);
    }
    state.counters["templates_s"] = templates;
    state.counters["served_run_s"] = served;
    char figure[128];
    std::snprintf(figure, sizeof figure, "%.1f s (templates %.1f s, served run %.1f s)%s", whole,
                  templates, served, failing ? ", with failures" : "");
    char ratio[32];
    std::snprintf(ratio, sizeof ratio, "%.2fx", whole / 30.0);
    bench::Row("duorun check of the shipped content, one core", "< 30 s", figure, "the goal, 30 s",
               ratio, whole < 30.0 && failing == 0);
}

BENCHMARK(BM_CheckShippedContent)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
}  // namespace duorun

BENCHMARK_MAIN();
