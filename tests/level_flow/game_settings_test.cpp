/*
 * Checks the default values of a settings record and the two ways to read settings from a
 * provider. The explicit getter reads the given instance and works at once, while the static one
 * depends on a provider whose creation hook has run. Both answer null when the asset is missing or
 * has another type than the one asked for.
 */
#include <gtest/gtest.h>

#include "level_flow/game_settings_provider.h"

namespace duorun {
namespace {

TEST(GameSettings, NewRecordCarriesTheDefaults) {
    const GameSettings s;
    EXPECT_FLOAT_EQ(s.SplineSpeed, 8);
    EXPECT_FLOAT_EQ(s.TurnMuliplier, 0.01f);
    EXPECT_EQ(s.MoveXOffset, Vector2(-1.65f, 1.65f));
    EXPECT_FLOAT_EQ(s.PartsConnectDuration, 0.5f);
    EXPECT_FLOAT_EQ(s.AddSpeedByStepValue, 0.5f);
    EXPECT_FLOAT_EQ(s.RotationMultiplier, 0.4f);
    EXPECT_FLOAT_EQ(s.JumpPower, 2);
    EXPECT_EQ(s.NumJumps, 1);
    EXPECT_FLOAT_EQ(s.JumpDuration, 0.5f);
    EXPECT_EQ(s.PickUpTag, "PickUp");
    EXPECT_EQ(s.FinishTag, "Finish");
    EXPECT_EQ(s.ObstacleTag, "Obstacle");
    EXPECT_EQ(s.TrampolineTag, "Trampoline");
    EXPECT_EQ(s.TrampolineBaseTag, "TrampolineBase");
    EXPECT_FLOAT_EQ(s.WinLevelDelay, 1);
    EXPECT_FLOAT_EQ(s.LoseLevelDelay, 1);
    EXPECT_EQ(GameSettingsExample().Speed, Vector3(0, 0, 0));
}

// A provider on an inactive object: its creation hook has not run yet.
GameSettingsProvider& MakeProvider(World& world, AssetRef<GameSettingsWrapper> settings) {
    GameObject& o = world.CreateObject("Settings");
    o.SetActive(false);
    auto& provider = o.AddComponent<GameSettingsProvider>();
    // Assigned while the object is inactive, so the asset is in place when activation runs the
    // creation hook.
    provider.settings = std::move(settings);
    return provider;
}

TEST(GameSettingsProvider, HandsOutTheSettingsOnceCreated) {
    World world;
    auto settings = std::make_shared<GameSettings>();
    GameSettingsProvider& provider = MakeProvider(world, settings);
    EXPECT_EQ(provider.GetSettingsExplicit<GameSettings>(), settings) << "needs no Init";
    EXPECT_EQ(GameSettingsProvider::GetSettings<GameSettings>(), nullptr)
        << "no settings property before the creation hook";

    provider.GetGameObject().SetActive(true);
    EXPECT_EQ(GameSettingsProvider::GetSettings<GameSettings>(), settings);
    EXPECT_EQ(GameSettingsProvider::Instance(), &provider);
}

TEST(GameSettingsProvider, AnotherTypeOrNoAssetYieldsNone) {
    World world;
    // The asset holds the example type, so asking for GameSettings gives null and asking for its
    // real type succeeds.
    GameSettingsProvider& provider = MakeProvider(world, std::make_shared<GameSettingsExample>());
    provider.GetGameObject().SetActive(true);
    EXPECT_EQ(provider.GetSettingsExplicit<GameSettings>(), nullptr);
    EXPECT_EQ(GameSettingsProvider::GetSettings<GameSettings>(), nullptr);
    EXPECT_NE(GameSettingsProvider::GetSettings<GameSettingsExample>(), nullptr);

    // The newest world is the current one, so from here the static getter answers for this world's
    // provider.
    World empty;
    GameSettingsProvider& bare = MakeProvider(empty, nullptr);
    bare.GetGameObject().SetActive(true);
    EXPECT_EQ(GameSettingsProvider::GetSettings<GameSettings>(), nullptr);
    EXPECT_EQ(bare.GetSettingsExplicit<GameSettings>(), nullptr);
    // Makes the first world current again before `empty`, declared later, is destroyed ahead of
    // it.
    world.MakeCurrent();
}

}  // namespace
}  // namespace duorun
