// Frames the front end draws per second: the shipped level in mid-play at 720x1280, stepped and
// drawn off-screen in a hidden window and waited for, as a window would show it. Under Xvfb
// this is Mesa's software renderer (`make bench` runs it there when xvfb-run is installed).
#include <benchmark/benchmark.h>

#include <memory>

#include "front/frame_renderer.h"
#include "front/sdl_window.h"
#include "front/text_atlas.h"
#include "game/game_session.h"
#include "game/runner_bot.h"
#include "host/core/preferences.h"
#include "host/core/world.h"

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

}  // namespace

BENCHMARK_MAIN();
