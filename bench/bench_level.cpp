// The shipped level simulated headless at 60 frames per second with the good bot, start to
// finish. Reports how many times faster than real time the simulation runs on one core, and
// how many frames of steady play allocated on the heap.
#include <benchmark/benchmark.h>

#include <chrono>

#include "game/game_session.h"
#include "game/runner_bot.h"
#include "host/core/log.h"
#include "host/core/world.h"
#include "level_flow/level_manager.h"
#include "support/allocation_counter.h"

namespace {

using duorun::LevelManager;
using State = LevelManager::LevelStateType;

class NullSink : public duorun::LogSink {
public:
    void Write(duorun::LogLevel, std::string_view) override {}
};

void BM_ShippedLevelAt60Fps(benchmark::State& state) {
    constexpr float kFrame = 1.0f / 60.0f;
    double simulated = 0.0;
    double cpu = 0.0;
    long framesPlayed = 0;
    long framesAllocating = 0;
    for (auto _ : state) {
        state.PauseTiming();
        duorun::World world;
        world.GetLog().SetSink(std::make_shared<NullSink>());
        duorun::GameSession session(world, {});
        duorun::RunnerBot bot(world, {});
        // Up to the start of the level: loading and the first instantiation are not play.
        for (int i = 0; i < 600 && session.Levels().LevelState() != State::Playing; ++i) {
            bot.BeforeStep();
            world.Step(kFrame);
        }
        state.ResumeTiming();

        const auto start = std::chrono::steady_clock::now();
        const double startTime = world.GetTime().TimeSinceStart();
        for (int i = 0; i < 60 * 120; ++i) {
            const State s = session.Levels().LevelState();
            if (s == State::Won || s == State::Lost) break;
            const long before = duorun::testing::AllocationCount();
            bot.BeforeStep();
            world.Step(kFrame);
            ++framesPlayed;
            if (duorun::testing::AllocationCount() != before) ++framesAllocating;
        }
        cpu += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        simulated += world.GetTime().TimeSinceStart() - startTime;

        state.PauseTiming();
        if (session.Levels().LevelState() != State::Won) state.SkipWithError("the bot did not win");
        state.ResumeTiming();
    }
    state.counters["simulated_s_per_level"] = simulated / static_cast<double>(state.iterations());
    state.counters["times_real_time"] = cpu > 0 ? simulated / cpu : 0.0;
    state.counters["frames"] =
        static_cast<double>(framesPlayed) / static_cast<double>(state.iterations());
    state.counters["frames_allocating"] =
        static_cast<double>(framesAllocating) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ShippedLevelAt60Fps)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
