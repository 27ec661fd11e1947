// The shipped game simulated headless with the good bot, measured from the first frame of
// Playing to the level's end, on one core. Prints the goals it stands for next to the figures,
// each as a row of the table `make bench` ends with:
// - a whole level, and how many times faster than real time it runs;
// - the cost of a frame against two floors, side by side: the same world's objects, each
//   carrying as many behaviours as in the game, whose hooks do nothing (the engine still calls
//   them), and the same with behaviours that have no hooks at all (the engine's walk of the
//   tree and its own work alone);
// - the cost of a frame in a level 50 and 10 times longer at the same density, against the
//   shipped;
// - heap allocations over 50 levels of each mode (ten minutes of the endless one) as the
//   program plays them, counted from the program's start (support/played_allocations.h): any
//   in a frame of play fails the bench, loudly; the level ends and changes are printed beside.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/game_session.h"
#include "game/level_contents.h"
#include "game/runner_bot.h"
#include "host/content/instantiate.h"
#include "host/core/behaviour.h"
#include "host/core/log.h"
#include "host/core/world.h"
#include "level_flow/level_manager.h"
#include "support/allocation_counter.h"
#include "support/played_allocations.h"
#include "table_row.h"

namespace duorun {
namespace {

using State = LevelManager::LevelStateType;
constexpr float kFrame = 1.0f / 60.0f;

class NullSink : public LogSink {
public:
    void Write(LogLevel, std::string_view) override {}
};

// What one level played from its first frame of Playing gave.
struct LevelRun {
    bool won = false;
    long frames = 0;
    // frames that began and ended in Playing: steady play
    long steadyFrames = 0;
    long framesAllocating = 0;
    // allocations in steady play
    long allocations = 0;
    // allocations in the frame in which the level ended
    long levelEndAllocations = 0;
    double simulatedSeconds = 0.0;
    double cpuSeconds = 0.0;
};

// The game with its first level prepared and started, and `copies` more copies of the level's
// track laid after its end, so the level is that many times longer at the same density
// (the runner never reaches them; what they cost per frame is what a longer level costs).
class PlayedLevel {
public:
    explicit PlayedLevel(int copies = 0) {
        world_.GetLog().SetSink(std::make_shared<NullSink>());
        session_ = std::make_unique<GameSession>(world_, GameSession::Options{});
        world_.Step(kFrame);  // prepares the first level
        if (copies > 0) Lengthen(copies);
        bot_ = std::make_unique<RunnerBot>(world_, RunnerBot::Options{});
        for (int i = 0; i < 600 && session_->Levels().LevelState() != State::Playing; ++i) {
            bot_->BeforeStep();
            world_.Step(kFrame);
        }
    }

    LevelRun Play() {
        LevelRun run;
        const auto start = std::chrono::steady_clock::now();
        const double startTime = world_.GetTime().TimeSinceStart();
        for (int i = 0; i < 60 * 180; ++i) {
            const State s = session_->Levels().LevelState();
            if (s == State::Won || s == State::Lost) break;
            const long before = testing::AllocationCount();
            bot_->BeforeStep();
            world_.Step(kFrame);
            ++run.frames;
            const long made = testing::AllocationCount() - before;
            // The frame in which the level ends (the end screen comes up, the result is
            // reported and stored) changes the game's state: not steady play, counted apart.
            if (session_->Levels().LevelState() != State::Playing) {
                run.levelEndAllocations += made;
                continue;
            }
            ++run.steadyFrames;
            run.allocations += made;
            if (made != 0) ++run.framesAllocating;
        }
        run.cpuSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        run.simulatedSeconds = world_.GetTime().TimeSinceStart() - startTime;
        run.won = session_->Levels().LevelState() == State::Won;
        return run;
    }

    World& GetWorld() { return world_; }

private:
    void Lengthen(int copies) {
        LevelContents contents;
        contents.Follow(world_);
        GameObject* level = contents.Level();
        if (!level) return;
        // Everything of the level but the runner, its track and the finish: the scenery.
        std::vector<GameObject*> scenery;
        float length = 0.0f;
        for (const auto& child : level->Children()) {
            const std::string& name = child->Name();
            if (name == "Obstacles" || name == "PickUps" || name == "Ground" ||
                name == "Trampolines")
                scenery.push_back(child.get());
        }
        for (GameObject* part : scenery)
            for (const auto& piece : part->Children())
                length = std::max(length, piece->GetTransform().LocalPosition().z);
        for (int k = 1; k <= copies; ++k)
            for (GameObject* part : scenery) {
                GameObject* copy = Instantiate(*part, &level->GetTransform(), false);
                if (!copy) continue;
                // Far beyond the finish, where the runner never goes.
                copy->GetTransform().SetLocalPosition(
                    part->GetTransform().LocalPosition() +
                    Vector3(0, 0, (length + 200.0f) * static_cast<float>(k)));
            }
    }

    World world_;
    std::unique_ptr<GameSession> session_;
    std::unique_ptr<RunnerBot> bot_;
};

// A behaviour whose frame hooks do nothing, standing in for each of the game's: the engine
// still calls them.
class Idle : public Behaviour {
protected:
    void OnUpdate() override {}
    void OnLateUpdate() override {}
    void OnPhysicsStep() override {}
};

// A behaviour with no hooks at all.
class Bare : public Behaviour {};

// A floor: a world with the same tree of objects as `game`, each with as many behaviours of
// type B as it has behaviours there, stepped as the game is.
template <class B>
void CopyShape(const GameObject& from, GameObject& to) {
    for (const auto& c : from.Components())
        if (dynamic_cast<const Behaviour*>(c.get())) to.AddComponent<B>();
    for (const auto& child : from.Children()) {
        if (!child->ActiveSelf()) continue;
        CopyShape<B>(*child, to.CreateChild(child->Name()));
    }
}

template <class B>
double FloorFrameSeconds(World& game, long frames) {
    World floor;
    for (Scene* scene : game.LoadedScenes())
        for (const auto& root : scene->Roots())
            if (root->ActiveSelf()) CopyShape<B>(*root, floor.CreateObject(root->Name()));
    for (const auto& root : game.KeepAliveScene().Roots())
        if (root->ActiveSelf()) CopyShape<B>(*root, floor.CreateObject(root->Name()));
    floor.Step(kFrame);
    const auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < frames; ++i) floor.Step(kFrame);
    game.MakeCurrent();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
           static_cast<double>(frames);
}

// Medians over a few plays.
struct Figures {
    double levelMs = 0.0;
    double timesRealTime = 0.0;
    double frameUs = 0.0;
    double floorUs = 0.0;
    double bareFloorUs = 0.0;
    double longFrameUs = 0.0;
    double tenTimesFrameUs = 0.0;
    double allocationsPerFrame = 0.0;
    long levelEndAllocations = 0;
    double simulatedSeconds = 0.0;
    long frames = 0;
};
Figures figures;

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

void BM_ShippedLevel(benchmark::State& state) {
    std::vector<double> levelMs;
    std::vector<double> frameUs;
    std::vector<double> floorUs;
    std::vector<double> bareFloorUs;
    LevelRun last;
    for (auto _ : state) {
        state.PauseTiming();
        PlayedLevel level;
        state.ResumeTiming();
        last = level.Play();
        state.PauseTiming();
        if (!last.won) state.SkipWithError("the bot did not win");
        levelMs.push_back(last.cpuSeconds * 1e3);
        frameUs.push_back(last.cpuSeconds * 1e6 / static_cast<double>(last.frames));
        floorUs.push_back(FloorFrameSeconds<Idle>(level.GetWorld(), last.frames) * 1e6);
        bareFloorUs.push_back(FloorFrameSeconds<Bare>(level.GetWorld(), last.frames) * 1e6);
        state.ResumeTiming();
    }
    figures.levelMs = Median(levelMs);
    figures.frameUs = Median(frameUs);
    figures.floorUs = Median(floorUs);
    figures.bareFloorUs = Median(bareFloorUs);
    figures.simulatedSeconds = last.simulatedSeconds;
    figures.frames = last.frames;
    figures.timesRealTime = last.simulatedSeconds * 1e3 / figures.levelMs;
    figures.allocationsPerFrame =
        static_cast<double>(last.allocations) / static_cast<double>(last.steadyFrames);
    figures.levelEndAllocations = last.levelEndAllocations;
    state.counters["frames"] = static_cast<double>(last.frames);
    state.counters["simulated_s"] = last.simulatedSeconds;
    state.counters["times_real_time"] = figures.timesRealTime;
    state.counters["frame_us"] = figures.frameUs;
    state.counters["floor_us"] = figures.floorUs;
    state.counters["bare_floor_us"] = figures.bareFloorUs;
    state.counters["allocations_per_frame"] = figures.allocationsPerFrame;
    state.counters["frames_allocating"] = static_cast<double>(last.framesAllocating);
    state.counters["level_end_allocations"] = static_cast<double>(last.levelEndAllocations);
}
BENCHMARK(BM_ShippedLevel)->Unit(benchmark::kMillisecond)->Iterations(5);

// The level `copies` + 1 times as long, played through: the median frame.
double LongerLevelFrameUs(benchmark::State& state, int copies) {
    std::vector<double> frameUs;
    for (auto _ : state) {
        state.PauseTiming();
        PlayedLevel level(copies);
        state.ResumeTiming();
        const LevelRun run = level.Play();
        state.PauseTiming();
        if (!run.won) state.SkipWithError("the bot did not win");
        frameUs.push_back(run.cpuSeconds * 1e6 / static_cast<double>(run.frames));
        state.ResumeTiming();
    }
    state.counters["frame_us"] = Median(frameUs);
    return Median(frameUs);
}

void BM_TenTimesLongerLevel(benchmark::State& state) {
    figures.tenTimesFrameUs = LongerLevelFrameUs(state, 9);
}
BENCHMARK(BM_TenTimesLongerLevel)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FiftyTimesLongerLevel(benchmark::State& state) {
    figures.longFrameUs = LongerLevelFrameUs(state, 49);
}
BENCHMARK(BM_FiftyTimesLongerLevel)->Unit(benchmark::kMillisecond)->Iterations(3);

// Allocations over a long run of each mode, as the program plays it.
struct ModeRun {
    const char* name;
    GameSession::Mode mode;
    int levels;
    int seconds;
    testing::PlayedAllocations made;
};
ModeRun modeRuns[] = {
    {"levels", GameSession::Mode::Levels, 50, 0, {}},
    {"scenes", GameSession::Mode::Scenes, 50, 0, {}},
    {"endless", GameSession::Mode::Endless, 0, 600, {}},
};

void BM_AllocationsOverLongRuns(benchmark::State& state) {
    for (auto _ : state)
        for (ModeRun& run : modeRuns)
            run.made = testing::PlayAndCountAllocations(run.mode, run.levels, run.seconds);
}
BENCHMARK(BM_AllocationsOverLongRuns)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace duorun

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    using duorun::figures;
    using duorun::bench::Row;
    char figure[200];
    char floor[120];
    char ratio[80];
    std::snprintf(figure, sizeof figure, "%.2f ms for %.1f s of play (%ld frames)", figures.levelMs,
                  figures.simulatedSeconds, figures.frames);
    std::snprintf(ratio, sizeof ratio, "%.0fx", figures.timesRealTime);
    Row("whole shipped level headless", ">= 20,000x real time", figure, "real time", ratio,
        figures.timesRealTime >= 20000.0);
    const double floorRatio = figures.floorUs > 0.0 ? figures.frameUs / figures.floorUs : 0.0;
    const double bareRatio =
        figures.bareFloorUs > 0.0 ? figures.frameUs / figures.bareFloorUs : 0.0;
    std::snprintf(figure, sizeof figure, "%.2f us a frame", figures.frameUs);
    std::snprintf(floor, sizeof floor, "idle hooks %.2f us / no hooks %.2f us", figures.floorUs,
                  figures.bareFloorUs);
    std::snprintf(ratio, sizeof ratio, "%.1fx / %.1fx", floorRatio, bareRatio);
    Row("frame cost vs the floors (same tree, idle hooks / no hooks)", "<= 5x the idle-hook floor",
        figure, floor, ratio, floorRatio > 0.0 && floorRatio <= 5.0);
    const double longRatio = figures.frameUs > 0.0 ? figures.longFrameUs / figures.frameUs : 0.0;
    const double tenRatio = figures.frameUs > 0.0 ? figures.tenTimesFrameUs / figures.frameUs : 0.0;
    std::snprintf(figure, sizeof figure, "%.2f us a frame (10x: %.2f us, %.2fx)",
                  figures.longFrameUs, figures.tenTimesFrameUs, tenRatio);
    std::snprintf(floor, sizeof floor, "shipped level %.2f us", figures.frameUs);
    std::snprintf(ratio, sizeof ratio, "%.2fx", longRatio);
    Row("per-frame cost, level 50x longer, played through (bot + step)", "<= 1.1x", figure, floor,
        ratio, longRatio > 0.0 && longRatio <= 1.1);
    bool allocatedInPlay = false;
    for (const duorun::ModeRun& run : duorun::modeRuns) {
        const duorun::testing::PlayedAllocations& m = run.made;
        const int levels = run.levels > 0 ? run.levels : 1;
        std::snprintf(figure, sizeof figure,
                      "%ld in %ld frames of play; level ends %ld (%ld frames), level changes "
                      "%ld (%ld frames)",
                      m.play, m.playFrames, m.end, m.endFrames, m.change, m.changeFrames);
        std::snprintf(floor, sizeof floor, "0");
        std::snprintf(
            ratio, sizeof ratio, "play %.2g / all %.3g a frame; %.0f a level change",
            m.playFrames ? static_cast<double>(m.play) / m.playFrames : 0.0,
            static_cast<double>(m.play + m.end + m.change) /
                static_cast<double>(std::max(1L, m.playFrames + m.endFrames + m.changeFrames)),
            static_cast<double>(m.change) / levels);
        char measure[120];
        std::snprintf(measure, sizeof measure,
                      "heap allocations, %s as duorun plays them, after the start",
                      run.levels > 0 ? (std::string("50 levels of ") + run.name).c_str()
                                     : "600 s of endless");
        // Play and level ends are held at 0 (as the test holds them); level changes are
        // counted toward the same goal.
        const bool held = m.started && m.playFrames > 0 && m.play == 0 && m.end == 0;
        allocatedInPlay = allocatedInPlay || !held;
        Row(measure, "0 after the first level's start (play, level ends, level changes)", figure,
            floor, ratio, held && m.change == 0);
    }
    if (allocatedInPlay) {
        std::fprintf(stderr,
                     "bench_level: FAILED: play or a level's end allocated on the heap in some "
                     "mode (see the rows above); they must allocate nothing\n");
        return 1;
    }
    return 0;
}
