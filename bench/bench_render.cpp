// Frames the front end draws per second: the shipped level in mid-play at 720x1280, drawn
// off-screen in a hidden window and waited for, as a window would show it. Under Xvfb this is
// Mesa's software renderer (`make bench` runs it there when xvfb-run is installed).
// - BM_ShippedLevelFrame steps the level between frames, so the scene changes as it plays;
// - BM_MidLevelFrame draws one fixed scene, the level ten seconds in, again and again, beside
//   BM_ClearFrame, a clear of a frame of the same size and the same wait: the floor under any
//   drawing. The last line is their row of the bench table.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdio>
#include <memory>

#include "front/frame_renderer.h"
#include "front/sdl_window.h"
#include "front/text_atlas.h"
#include "game/game_session.h"
#include "game/runner_bot.h"
#include "host/core/log.h"
#include "host/core/preferences.h"
#include "host/core/world.h"
#include "table_row.h"

namespace {

using namespace duorun;

constexpr int kWidth = 720;
constexpr int kHeight = 1280;
constexpr float kFrame = 1.0f / 60.0f;

void BM_ShippedLevelFrame(benchmark::State& state) {
    std::unique_ptr<front::SdlWindow> window;
    try {
        front::WindowOptions options;
        options.width = kWidth;
        options.height = kHeight;
        options.hidden = true;
        options.vsync = false;
        window = std::make_unique<front::SdlWindow>(options);
    } catch (const front::FrontError& e) {
        state.SkipWithError(e.what());
        return;
    }
    const front::TextAtlas atlas = front::TextAtlas::Load(DUORUN_FONT_FILE);
    front::OffscreenTarget target(kWidth, kHeight);
    target.Bind();
    front::FrameRenderer renderer(atlas);

    World world;
    world.SetPreferences(std::make_unique<MemoryPreferences>());
    GameSession::Options options;
    options.screenWidth = kWidth;
    options.screenHeight = kHeight;
    GameSession session(world, options);
    RunnerBot bot(world, {});
    // Into the level, where the track, obstacles and pick-ups are in view.
    for (int i = 0; i < 600; ++i) {
        bot.BeforeStep();
        world.Step(kFrame);
    }
    for (auto _ : state) {
        bot.BeforeStep();
        world.Step(kFrame);
        renderer.Draw(world, kWidth, kHeight);
        renderer.Finish();
    }
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["instances"] = static_cast<double>(renderer.Scene().InstanceCount());
}
BENCHMARK(BM_ShippedLevelFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

// Milliseconds a frame, each as measured by its benchmark / 0 when not measured.
double midLevelMs = 0.0;
double clearMs = 0.0;
double midLevelInstances = 0.0;

// Keeps none of the ports' info lines.
class Quiet : public LogSink {
public:
    void Write(LogLevel, std::string_view) override {}
};

std::unique_ptr<front::SdlWindow> OpenHidden(benchmark::State& state) {
    try {
        front::WindowOptions options;
        options.width = kWidth;
        options.height = kHeight;
        options.hidden = true;
        options.vsync = false;
        return std::make_unique<front::SdlWindow>(options);
    } catch (const front::FrontError& e) {
        state.SkipWithError(e.what());
        return nullptr;
    }
}

void BM_MidLevelFrame(benchmark::State& state) {
    const std::unique_ptr<front::SdlWindow> window = OpenHidden(state);
    if (!window) return;
    const front::TextAtlas atlas = front::TextAtlas::Load(DUORUN_FONT_FILE);
    front::OffscreenTarget target(kWidth, kHeight);
    target.Bind();
    front::FrameRenderer renderer(atlas);
    World world;
    world.GetLog().SetSink(std::make_shared<Quiet>());
    world.SetPreferences(std::make_unique<MemoryPreferences>());
    GameSession::Options options;
    options.screenWidth = kWidth;
    options.screenHeight = kHeight;
    GameSession session(world, options);
    RunnerBot bot(world, {});
    for (int i = 0; i < 600; ++i) {
        bot.BeforeStep();
        world.Step(kFrame);
    }
    renderer.Draw(world, kWidth, kHeight);
    renderer.Finish();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        renderer.Draw(world, kWidth, kHeight);
        renderer.Finish();
    }
    midLevelMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                     .count() /
                 static_cast<double>(state.iterations());
    midLevelInstances = static_cast<double>(renderer.Scene().InstanceCount());
    state.counters["instances"] = midLevelInstances;
}
BENCHMARK(BM_MidLevelFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

void BM_ClearFrame(benchmark::State& state) {
    const std::unique_ptr<front::SdlWindow> window = OpenHidden(state);
    if (!window) return;
    front::OffscreenTarget target(kWidth, kHeight);
    target.Bind();
    glViewport(0, 0, kWidth, kHeight);
    glClearColor(0.2f, 0.3f, 0.4f, 1.0f);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glFinish();
    }
    clearMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                  .count() /
              static_cast<double>(state.iterations());
}
BENCHMARK(BM_ClearFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (midLevelMs > 0.0 && clearMs > 0.0) {
        char figure[120];
        char floor[80];
        char ratio[40];
        std::snprintf(figure, sizeof figure, "%.2f ms a frame (%.0f instances)", midLevelMs,
                      midLevelInstances);
        std::snprintf(floor, sizeof floor, "a clear of 720x1280 %.2f ms", clearMs);
        std::snprintf(ratio, sizeof ratio, "%.1fx", midLevelMs / clearMs);
        duorun::bench::Row("bench_render: a fixed mid-level scene drawn, vs a clear", "<= 4x",
                           figure, floor, ratio, midLevelMs <= 4.0 * clearMs);
    }
    return 0;
}
