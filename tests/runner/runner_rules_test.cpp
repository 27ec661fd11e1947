/*
 * Plays short levels, given as JSON text, in a simulated world and checks how a run reacts to
 * obstacles, pick-ups, trampolines, ground heights, drags and the finish. RunnerLevel builds the
 * text from a track length and extra objects, RunnerWorld loads it, Start begins the level and Run
 * advances it by seconds. Results are read from the player, from objects looked up by name and
 * from the LevelManager, ScoreManager and GameController instances. Some cases cut or swap part of
 * the level text before loading it, to see how the run copes without that part.
 */
#include <gtest/gtest.h>

#include "effects/haptic_kind.h"
#include "level_flow/game_controller.h"
#include "runner_fixture.h"

namespace duorun::testing {
namespace {

using State = LevelManager::LevelStateType;

// The gate at x = -0.8 is met by the green half: the same gate in yellow breaks that half in the
// next case. Here the half must stay whole and exactly one light pulse is felt.
TEST(RunnerRules, OwnColourObstacleShattersAndTheRunGoesOn) {
    RunnerWorld w(RunnerLevel(60, Obstacle("Gate", 10, -0.8f, "Green")));
    w.Start();
    w.Run(3);
    EXPECT_TRUE(w.Broken(w.FindAny("Gate")));
    EXPECT_TRUE(w.Player().InGame());
    EXPECT_FALSE(w.Broken(w.FindAny("Green")));
    EXPECT_EQ(w.Haptics(HapticKind::LightImpact), 1);
}

TEST(RunnerRules, OtherColourBreaksBothAndLosesAfterTheDelay) {
    RunnerWorld w(RunnerLevel(60, Obstacle("Gate", 10, -0.8f, "Yellow")));
    w.Start();
    // Going frame by frame stops on the frame in which the run ends, so the delay below is
    // measured from there. The bound of 600 frames keeps a run that never ends from hanging, and
    // the assertion after the loop reports it.
    for (int i = 0; i < 600 && w.Player().InGame(); ++i) w.Run(RunnerWorld::kFrame);
    ASSERT_FALSE(w.Player().InGame());
    EXPECT_TRUE(w.Broken(w.FindAny("Gate")));
    EXPECT_TRUE(w.Broken(w.FindAny("Green")));
    EXPECT_EQ(w.Player().Follower()->Speed, 0.0f);
    EXPECT_EQ(w.Haptics(HapticKind::LightImpact), 0);
    // The state is read 0.05 s before the delay is over and again 0.05 s after it, which leaves
    // room for whole frames on both sides.
    w.Run(w.Settings().LoseLevelDelay - 0.05f);
    EXPECT_EQ(LevelManager::Instance()->LevelState(), State::Playing);
    w.Run(0.1f);
    EXPECT_EQ(LevelManager::Instance()->LevelState(), State::Lost);
    EXPECT_EQ(w.Haptics(HapticKind::Failure), 1);
}

TEST(RunnerRules, ADisabledRunnerIgnoresLevelStarts) {
    RunnerWorld w(RunnerLevel(60, ""));
    // Disabled before Start, so that the level start itself finds the runner switched off.
    w.Player().SetEnabled(false);
    w.Start();
    w.Run(1);
    EXPECT_FALSE(w.Player().InGame());
    EXPECT_EQ(w.Player().Follower()->Speed, 0.0f);
}

TEST(RunnerRules, MismatchDuringTheSpeedRampStopsTheBodyForGood) {
    // The gate stands only 0.9 ahead, so it is hit within the first 0.2 s, while the speed is
    // still rising. A ramp that outlived the loss would raise Speed again during the following
    // second.
    RunnerWorld w(RunnerLevel(60, Obstacle("Gate", 0.9f, -0.8f, "Yellow")));
    w.Start();
    w.Run(0.2f);
    ASSERT_FALSE(w.Player().InGame());
    const float rate = w.Player().Follower()->Rate;
    w.Run(1.0f);
    EXPECT_EQ(w.Player().Follower()->Speed, 0.0f);
    // Compared exactly, since even one more frame of progress along the path would change Rate.
    EXPECT_EQ(w.Player().Follower()->Rate, rate);
}

TEST(RunnerRules, MovingObstacleStopsWhereItIsWhenTouched) {
    // It slides to the right lane first, where the yellow half meets it: a match.
    RunnerWorld w(RunnerLevel(60, Obstacle("Mover", 12, -1.0f, "Yellow", true)));
    w.Start();
    for (int i = 0; i < 600 && !w.Broken(w.FindAny("Mover")); ++i) w.Run(RunnerWorld::kFrame);
    ASSERT_TRUE(w.Broken(w.FindAny("Mover")));
    EXPECT_TRUE(w.Player().InGame());
    const float x = w.FindAny("Mover").GetTransform().LocalPosition().x;
    // Six seconds outlast a moving obstacle's rest of 5 to 5.5 s, so one that was merely resting
    // would have slid away by now.
    w.Run(6);
    EXPECT_EQ(w.FindAny("Mover").GetTransform().LocalPosition().x, x);
}

TEST(RunnerRules, PickUpScoresOneAndIsHidden) {
    RunnerWorld w(RunnerLevel(60, Tagged("Coin", "PickUp", 8, -0.5f)));
    w.Start();
    w.Run(3);
    EXPECT_EQ(ScoreManager::Instance()->Score(), 1);
    // The coin is still found by name after it was picked up: it is switched off, not destroyed.
    EXPECT_FALSE(w.FindAny("Coin").ActiveSelf());
}

TEST(RunnerRules, AnObstacleTaggedAsPickUpIsOnlyAnObstacle) {
    std::string gate = Obstacle("Gate", 10, -0.8f, "Green");
    // The search text includes both quotes, which makes it 10 characters long and keeps it from
    // matching inside a longer name such as "ObstacleBehaviour". Only the first match is changed,
    // so the tag differs while the components stay those of an obstacle.
    gate.replace(gate.find("\"Obstacle\""), 10, "\"PickUp\"");
    RunnerWorld w(RunnerLevel(60, gate));
    w.Start();
    w.Run(3);
    EXPECT_TRUE(w.Broken(w.FindAny("Gate")));
    EXPECT_EQ(ScoreManager::Instance()->Score(), 0);
    EXPECT_TRUE(w.FindAny("Gate").ActiveSelf());
}

TEST(RunnerRules, BothHalvesOnOneTrampolineJumpOnceAndLandAtTheStartHeight) {
    RunnerWorld w(RunnerLevel(60, Tagged("Spring", "Trampoline", 8, 0)));
    w.Start();
    // Stops on the frame the jump begins, so that JumpDuration plus 0.05 s covers the whole jump.
    // A second jump set off by the other half would still be running then.
    for (int i = 0; i < 300 && !w.Player().Jumping(); ++i) w.Run(RunnerWorld::kFrame);
    ASSERT_TRUE(w.Player().Jumping());
    EXPECT_FALSE(w.Player().Jump()) << "a jump runs already";
    w.Run(w.Settings().JumpDuration + 0.05f);
    EXPECT_FALSE(w.Player().Jumping());
    EXPECT_NEAR(w.Player().PartsParent()->LocalPosition().y, 0.25f, 1e-4);
}

TEST(RunnerRules, HeightFollowsTheGroundPiecesAndStaysWithoutOne) {
    // The step's box reaches from z = 17 to 23 and its top is at 0.2 + 0.4 / 2 = 0.4. The parts
    // ride 0.25 above the ground, hence 0.65 at z = 20.
    const std::string platform = R"({"name": "Step", "tag": "TrampolineBase", "components": [
        {"type": "Transform", "fields": {"localPosition": [0, 0, 20]}},
        {"type": "BoxCollider", "fields": {"center": [0, 0.2, 0], "size": [1, 0.4, 6]}}]},
      {"name": "Gap", "components": [
        {"type": "Transform", "fields": {"localPosition": [0, 0, 40]}}]})";
    // An untagged plate is no ground piece.
    const std::string plate = R"({"name": "Plate", "components": [
        {"type": "Transform", "fields": {"localPosition": [0, 0, 10]}},
        {"type": "BoxCollider", "fields": {"center": [0, 0.05, 0], "size": [6, 0.1, 4]}}]})";
    RunnerWorld w(RunnerLevel(60, platform + ",\n" + plate));
    w.Start();
    // Runs until the player has reached z, overshooting by at most one frame's travel; after 600
    // frames it gives up and leaves the checks to fail.
    const auto runTo = [&](float z) {
        for (int i = 0; i < 600 && w.Player().GetTransform().Position().z < z; ++i)
            w.Run(RunnerWorld::kFrame);
    };
    runTo(10);
    // The plate covers z = 8 to 12 with its top at 0.1, so taking it for ground would give 0.35
    // here.
    EXPECT_NEAR(w.Player().PartsParent()->LocalPosition().y, 0.25f, 1e-3) << "over the plate";
    // The height is measured straight down: just before the step it is still the ground's.
    runTo(16.2f);
    EXPECT_NEAR(w.Player().PartsParent()->LocalPosition().y, 0.25f, 1e-3);
    runTo(20);
    EXPECT_NEAR(w.Player().PartsParent()->LocalPosition().y, 0.4f + 0.25f, 1e-3);
    // The ground under the track goes on; with no base at all the height stays as it was.
    w.FindAny("Ground").SetActive(false);
    w.FindAny("Step").SetActive(false);
    w.Run(0.5f);
    // Read half a second after the ground went, so the exact comparison spans only time spent
    // without a base.
    const float held = w.Player().PartsParent()->LocalPosition().y;
    w.Run(0.5f);
    EXPECT_EQ(w.Player().PartsParent()->LocalPosition().y, held);
}

TEST(RunnerRules, OnceOutTheOtherHalfStaysWhole) {
    RunnerWorld w(RunnerLevel(60, ""));
    w.Start();
    w.Run(0.1f);
    auto& green = *w.FindAny("Green").GetComponent<ColoredPartBehaviour>();
    auto& yellow = *w.FindAny("Yellow").GetComponent<ColoredPartBehaviour>();
    // The collisions are reported by hand, as the level has no obstacles. The first mismatch ends
    // the run; the second is a mismatch too, but comes when the player is already out and must
    // change nothing.
    w.Player().OnPartCollision(green, ColorPartType::Yellow);
    EXPECT_FALSE(w.Player().InGame());
    EXPECT_TRUE(w.Broken(w.FindAny("Green")));
    w.Player().OnPartCollision(yellow, ColorPartType::Green);
    EXPECT_FALSE(w.Broken(w.FindAny("Yellow")));
}

TEST(RunnerRules, WithoutSettingsNothingJumpsAndALevelStillStarts) {
    std::string level = RunnerLevel(60, "");
    const std::string provider =
        R"({"type": "GameSettingsProvider", "fields": {"settings": "Settings"}},)";
    // Fails plainly if the fixture's text no longer holds this entry; erase would throw on npos.
    // The entry is cut together with its trailing comma, so the rest stays valid JSON.
    ASSERT_NE(level.find(provider), std::string::npos);
    level.erase(level.find(provider), provider.size());
    RunnerWorld w(level);
    EXPECT_FALSE(w.Player().Jump());
    EXPECT_FALSE(w.Player().Jumping());
    w.Start();
    w.Run(0.1f);
    EXPECT_TRUE(w.Player().InGame());
}

TEST(RunnerRules, WithoutItsHalvesNothingTurns) {
    std::string level = RunnerLevel(60, "");
    // Starts with the comma that follows the previous field, so that cutting it leaves valid JSON.
    const std::string parts = R"(,
        "_partsParent": {"ref": "parts", "component": "Transform"})";
    ASSERT_NE(level.find(parts), std::string::npos);
    level.erase(level.find(parts), parts.size());
    RunnerWorld w(level);
    w.Start();
    // With no parts parent there is nothing to turn, and the drag has to get through without one.
    w.DragPixels(100);
    EXPECT_EQ(w.Player().PartsParent(), nullptr);
}

TEST(RunnerRules, DragsTurnOnlyWhileRunningAndFollowTheScreenWidth) {
    RunnerWorld w(RunnerLevel(60, Obstacle("Gate", 10, -0.8f, "Yellow")));
    auto yaw = [&] { return w.Player().PartsParent()->LocalEulerAngles().y; };
    w.DragPixels(100);
    EXPECT_EQ(yaw(), 0.0f) << "before the start";
    w.Start();
    w.DragPixels(100);
    EXPECT_NEAR(yaw(), 100 * 0.4f, 1e-3);
    // about the vertical only: the halves stay level
    EXPECT_NEAR(w.Player().PartsParent()->LocalEulerAngles().x, 0.0f, 1e-3);
    EXPECT_NEAR(w.Player().PartsParent()->LocalEulerAngles().z, 0.0f, 1e-3);

    // The same 100 pixels turn 40 degrees on the default screen and 20 on this one: what counts is
    // the share of the width that was dragged, not the number of pixels.
    RunnerWorld wide(RunnerLevel(60, ""), 2160);
    wide.Start();
    wide.DragPixels(100);
    EXPECT_NEAR(wide.Player().PartsParent()->LocalEulerAngles().y, 20.0f, 1e-3) << "half as far";
}

TEST(RunnerRules, TheFinishStageGetsTheSpeedOfTheHandOver) {
    // The finish path's own Speed is 0, so a positive speed later on can only have come from the
    // runner's hand-over.
    const std::string finish = R"({"name": "FinishPath", "id": "finishPath", "components": [
        {"type": "Spline", "fields": {"nodes": [[0, 0, 2], [0, 0, 40]]}},
        {"type": "SplineFollower", "fields": {"FollowOnEnable": true, "UseSpeedMode": true,
          "Speed": 0, "smoothRotation": false, "Follower": {"ref": "rig", "component": "Transform"}}}]},
      {"name": "Rig", "id": "rig", "children": [{"name": "Holder", "children": [
        {"name": "Body", "components": [{"type": "SphereCollider"}, {"type": "Body"},
          {"type": "MeshFracture"}, {"type": "FinishPlayerBehaviour", "fields": {
            "_splineFollower": {"ref": "finishPath", "component": "SplineFollower"}}}]}]}]})";
    RunnerWorld w(RunnerLevel(2, finish));
    w.Start();
    w.Run(1.0f);
    auto* body = w.world.FindFirstObjectOfType<FinishPlayerBehaviour>();
    ASSERT_TRUE(body && body->IsActive());
    EXPECT_GT(body->Follower()->Speed, 0.0f);
    // The track is only 2 long, so the runner reaches its end before it is up to full speed, and
    // that lower speed is what gets passed on.
    EXPECT_LT(body->Follower()->Speed, w.Settings().SplineSpeed);
    EXPECT_FALSE(w.Player().GetGameObject().ActiveSelf()) << "the runner hands over";
}

}  // namespace
}  // namespace duorun::testing

namespace duorun::testing {
namespace {

TEST(GameControllerRules, EachEndPulsesAfterItsOwnDelayButTheFirstOneDecides) {
    RunnerWorld w(RunnerLevel(60, ""));
    w.Start();
    GameController& controller = *GameController::Instance();
    controller.Win(false);
    w.Run(0.5f);
    controller.Lose();
    // The win was asked for at 0 s and the loss at 0.5 s. Now, at 1.05 s, the win's delay is over
    // and the loss's is not; at 1.55 s both are, yet the level stays won.
    w.Run(0.55f);
    EXPECT_EQ(LevelManager::Instance()->LevelState(), LevelManager::LevelStateType::Won);
    EXPECT_EQ(w.Haptics(HapticKind::Success), 1);
    EXPECT_EQ(w.Haptics(HapticKind::Failure), 0);
    w.Run(0.5f);
    EXPECT_EQ(w.Haptics(HapticKind::Failure), 1) << "the late loss still pulses";
    EXPECT_EQ(LevelManager::Instance()->LevelState(), LevelManager::LevelStateType::Won);
}

TEST(GameControllerRules, IsRegisteredByTheFirstLookupNotAtCreation) {
    RunnerWorld w(RunnerLevel(60, ""));
    GameObject& managers = w.Find("Managers");
    // Fetched from its object before Instance() is called, to have a pointer to compare that does
    // not come from the lookup.
    GameController* controller = managers.GetComponent<GameController>();
    EXPECT_EQ(GameController::Instance(), controller);
}

}  // namespace
}  // namespace duorun::testing
