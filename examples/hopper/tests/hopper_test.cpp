// hopper's tests, on duorun::testing: whole levels played through the screens as a finger would.
#include <gtest/gtest.h>

#include <memory>

#include "hop_level.h"
#include "hopper.h"
#include "hopper_bot.h"
#include "hopper_game.h"
#include "host/content/type_registry.h"
#include "host/core/game_object.h"
#include "host/core/preferences.h"
#include "host/core/world.h"
#include "level_flow/level_manager.h"
#include "level_flow/level_tracker.h"
#include "level_flow/score_manager.h"
#include "support/allocation_counter.h"
#include "support/pointer.h"
#include "support/world_steps.h"

namespace {

using namespace duorun;
namespace dt = duorun::testing;
using hopper::Hopper;
using hopper::HopperBot;
using hopper::HopperGame;
using State = LevelManager::LevelStateType;

// A finger low on the screen, where only the tap panel is.
constexpr Vector2 kPanel{540, 480};

struct Game {
    Game() { world.SetPreferences(std::make_unique<MemoryPreferences>()); }
    World world;
    HopperGame game{world, {}};

    LevelManager& Levels() { return game.Levels(); }
    Hopper* Ball() { return world.FindFirstObjectOfType<Hopper>(); }
    // The level is prepared and the ready screen waits.
    void Ready() {
        ASSERT_TRUE(dt::StepUntil(
            world, [&] { return Levels().LevelState() == State::NotPlaying && Ball(); }, 2.0f));
        dt::StepSeconds(world, 0.5f);
    }
};

TEST(HopperTypes, TheGamesAndTheFrameworksTypesRegisterFromTheirArchives) {
    World world;
    const TypeRegistry& types = world.Get<TypeRegistry>();
    // The game's own, from its object library, and the framework's and the engine's, linked
    // whole from the installed archives although no code of the game names them.
    for (const char* name : {"Hopper", "Hurdle", "Gem", "HopLevel", "UIStateController",
                             "StartPanel", "SkinsManager", "TrackRibbon", "CameraBrain"})
        EXPECT_NE(types.FindComponent(name), nullptr) << name;
}

TEST(HopperPlay, ATapStartsTheLevelWithoutJumpingAndTheNextOneJumps) {
    Game g;
    g.Ready();
    dt::Finger finger(g.world);
    finger.Tap(kPanel);
    ASSERT_EQ(g.Levels().LevelState(), State::Playing);
    EXPECT_TRUE(g.Ball()->OnTrack());
    dt::StepFrames(g.world, 10);
    EXPECT_GT(g.Ball()->Distance(), 0.0f);
    finger.Tap(kPanel);
    dt::StepFrames(g.world, 5);
    EXPECT_GT(g.Ball()->HeightAboveTrack(), 0.5f);
    // It comes down again, on the track.
    EXPECT_TRUE(dt::StepUntil(
        g.world, [&] { return g.Ball()->OnTrack(); }, 1.0f));
}

TEST(HopperPlay, AHurdleLosesTheRunAndTheSameLevelIsPlayedAgain) {
    Game g;
    g.Ready();
    dt::Finger(g.world).Tap(kPanel);
    ASSERT_TRUE(dt::StepUntil(
        g.world, [&] { return g.Levels().LevelState() == State::Lost; }, 10.0f));
    // The end screen's button continues, once a finger reaches it.
    GameObject* button = g.world.FindObjectByName("ContinueButton");
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(dt::StepUntil(
        g.world, [&] { return dt::TapElement(g.world, *button); }, 3.0f));
    EXPECT_EQ(g.Levels().LevelState(), State::NotPlaying);
    EXPECT_EQ(g.Levels().Level(), 1);
}

TEST(HopperPlay, TheBotWinsEveryLevelAndTheStoredLevelMovesOn) {
    Game g;
    HopperBot bot(g.world, HopperBot::Skill::Good);
    int wins = 0, losses = 0;
    static int key;
    g.Levels().OnLevelWin.Add(
        &key, [&] { ++wins; }, nullptr);
    g.Levels().OnLevelLose.Add(
        &key, [&] { ++losses; }, nullptr);
    for (double t = 0; t < 90.0 && g.world.Prefs().GetInt(LevelTracker::LEVEL_KEY, 1) < 4;
         t += dt::kFrame) {
        bot.BeforeStep();
        g.world.Step(dt::kFrame);
    }
    EXPECT_EQ(wins, 3);
    EXPECT_EQ(losses, 0);
    EXPECT_EQ(g.world.Prefs().GetInt(LevelTracker::LEVEL_KEY, 1), 4);
    EXPECT_GT(bot.Jumps(), 0);
}

TEST(HopperPlay, RidingBetweenHurdlesAllocatesNothing) {
    if (!dt::kCountsAllocations) GTEST_SKIP() << "allocations are not counted here";
    Game g;
    g.Ready();
    HopperBot bot(g.world, HopperBot::Skill::Good);
    auto step = [&] {
        bot.BeforeStep();
        g.world.Step(dt::kFrame);
    };
    // Hop01: past the jump over the hurdle at 30 and the end of the first pop-up (the world's
    // first destruction, which sizes its list), before the gem at 45.
    while (g.Levels().LevelState() != State::Playing || g.Ball()->Distance() < 37.0f) step();
    const long before = dt::AllocationCount();
    while (g.Ball()->Distance() < 44.0f) step();
    EXPECT_EQ(dt::AllocationCount(), before);
}

}  // namespace
