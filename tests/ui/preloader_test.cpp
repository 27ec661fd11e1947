// The preloader: the game scene loaded next to it, the level manager started by it, and its own
// scene removed after the minimum display time.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/content/scene_manager.h"
#include "host/core/log.h"
#include "host/core/scene.h"
#include "host/core/world.h"
#include "host/ui/text_label.h"
#include "level_flow/level_manager.h"
#include "ui/preloader_manager.h"

namespace duorun {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

class Preloading : public ::testing::Test {
protected:
    Preloading() {
        world.GetLog().SetSink(log);
        scenes.AddScene("Preloader", [this](Scene& s) {
            GameObject& o = world.CreateObject("Preloader", &s);
            dots = Ref<TextLabel>(&o.AddComponent<TextLabel>());
            preloader = &o.AddComponent<PreloaderManager>();
            preloader->dotsText = dots;
        });
    }
    void AddGameScene() {
        scenes.AddScene("Game", [this](Scene& s) {
            world.CreateObject("Managers", &s).AddComponent<LevelManager>();
        });
    }
    // Steps until the preloader's scene is gone; the frames it took.
    int RunUntilUnloaded(int limit = 600, float frame = kFrame) {
        scenes.LoadSceneAsync(0, LoadSceneMode::Single);
        for (int i = 0; i < limit; ++i) {
            world.Step(frame);
            if (dots && (seen.empty() || seen.back() != dots->Text())) seen.push_back(dots->Text());
            if (!preloaderSeenGone && scenes.GetLoadedScene("Game") &&
                !scenes.GetLoadedScene("Preloader")) {
                preloaderSeenGone = true;
                return i + 1;
            }
            if (scenes.GetLoadedScene("Preloader"))
                preloaderTime = world.GetTime().TimeSinceStart();
        }
        return -1;
    }

    World world;
    std::shared_ptr<CapturingLogSink> log = std::make_shared<CapturingLogSink>();
    SceneManager& scenes = world.Get<SceneManager>();
    // the preloader's dots label / absent once its scene is unloaded
    Ref<TextLabel> dots;
    PreloaderManager* preloader = nullptr;
    std::vector<std::string> seen;
    double preloaderTime = 0.0;
    bool preloaderSeenGone = false;
};

TEST_F(Preloading, AQuickLoadStillKeepsThePreloaderUpForHalfASecond) {
    AddGameScene();
    const int frames = RunUntilUnloaded();
    ASSERT_GT(frames, 0);
    // Loaded within a frame or two, yet the preloader stayed for 0.5 s of game time.
    EXPECT_GE(preloaderTime, 0.5);
    EXPECT_LT(preloaderTime, 0.5 + 4 * kFrame);
    EXPECT_TRUE(LevelManager::PauseInitialisationDueToPreloading());
    LevelManager* levels = LevelManager::Instance();
    ASSERT_NE(levels, nullptr);
    EXPECT_EQ(levels->LevelState(), LevelManager::LevelStateType::NotPlaying);
    EXPECT_EQ(&scenes.ActiveScene(), scenes.GetLoadedScene("Game"));
    // The dots took a step every 0.2 s.
    EXPECT_EQ(seen, (std::vector<std::string>{"", ".", ".."}));
    EXPECT_EQ(log->Count(LogLevel::Error), 0);
}

TEST_F(Preloading, ThePreloaderGoesAsSoonAsTheMinimumTimeHasPassed) {
    AddGameScene();
    // Quarter-second frames: its routine starts at 0.25 s, and at 0.75 s exactly the minimum
    // 0.5 s has passed, so that frame is its last.
    const int frames = RunUntilUnloaded(60, 0.25f);
    EXPECT_EQ(frames, 4);
    EXPECT_EQ(preloaderTime, 0.75);
}

TEST_F(Preloading, TheLevelManagerIsInitialisedOnceByThePreloader) {
    int inits = 0;
    scenes.AddScene("Game", [&](Scene& s) {
        auto& m = world.CreateObject("Managers", &s).AddComponent<LevelManager>();
        m.OnLevelInit.Add(&inits, [&inits] { ++inits; });
    });
    ASSERT_GT(RunUntilUnloaded(), 0);
    for (int i = 0; i < 30; ++i) world.Step(kFrame);
    EXPECT_EQ(inits, 1);
}

TEST_F(Preloading, DotsCycleBackToEmptyAfterThree) {
    AddGameScene();
    scenes.AddScene("Slow", [](Scene&) {});
    // A long minimum display time shows the whole cycle.
    scenes.LoadSceneAsync(0, LoadSceneMode::Single);
    world.Step(kFrame);
    preloader->minPreloadingTime = 1.2f;
    for (int i = 0; i < 80; ++i) {
        world.Step(kFrame);
        if (dots && (seen.empty() || seen.back() != dots->Text())) seen.push_back(dots->Text());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"", ".", "..", "...", "", "."}));
}

TEST_F(Preloading, AGameSceneThatFailsToLoadLeavesThePreloaderUpWithAnError) {
    scenes.AddScene("Game", std::string("/nonexistent/game.json"));
    EXPECT_EQ(RunUntilUnloaded(120), -1);
    EXPECT_NE(scenes.GetLoadedScene("Preloader"), nullptr);
    EXPECT_TRUE(
        log->Contains(LogLevel::Error, "PreloaderManager: the game scene could not be loaded"));
    EXPECT_FALSE(preloader->LoadOperation().Error().empty());
}

}  // namespace
}  // namespace duorun
