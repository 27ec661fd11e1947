// The framework's example level: a cube pushed towards its finish while a finger is down,
// through shaky planes that shake, score and, at the finish, win the level.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "host/content/content.h"
#include "host/core/game_object.h"
#include "host/core/transform.h"
#include "host/core/world.h"
#include "host/ui/screen_input.h"
#include "input/input_manager.h"
#include "level_flow/level_manager.h"
#include "level_flow/score_manager.h"
#include "runner/camera_target.h"
#include "runner/cube_bump_level_behaviour.h"

namespace duorun {
namespace {

// A step of 0.025 s: at 4 units a second the cube moves 0.1 units in each.
constexpr float kFrame = 1.0f / 40.0f;

// Gives each test its own world with the level loaded and stepped once, so nothing carries over
// between tests.
class ExampleLevel : public ::testing::Test {
protected:
    ExampleLevel() {
        input.SetScreen(1000, 2000, 100);
        const LoadResult result =
            LoadContentFile(world, std::string(DUORUN_DATA_DIR) + "/scenes/example_cube_bump.json");
        // ASSERT cannot be used in a constructor, so a failed load is recorded and the setup runs
        // on.
        EXPECT_TRUE(result.Ok()) << (result.error ? result.error->ToString() : "");
        world.Step(kFrame);
        levels = LevelManager::Instance();
        cube = world.FindObjectByName("Cube");
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) world.Step(kFrame);
    }
    float CubeZ() const { return cube->GetTransform().Position().z; }

    World world;
    // Bound from `world`, which must therefore stay declared above it.
    InputState& input = world.Get<InputState>();
    // Both pointers refer to things living in the loaded level; the fixture does not own them.
    LevelManager* levels = nullptr;
    GameObject* cube = nullptr;
};

// A level made from the example that hears what the finger does.
class HeardCube final : public CubeBumpLevelBehaviour {
public:
    void OnTap(Vector2) override { ++heard[0]; }
    void OnInputEnd(Vector2) override { ++heard[1]; }
    void OnInputMove(Vector2) override { ++heard[2]; }
    void OnInputMovePosition(Vector2) override { ++heard[3]; }
    void OnInputStart(Vector2) override { ++heard[4]; }
    // Calls counted in the order tap, end, move, position, start.
    std::array<int, 5> heard{};
};

TEST_F(ExampleLevel, ALevelMadeFromTheExampleHearsEveryInputUntilDisabled) {
    auto& cubeLevel = world.CreateObject("Heard").AddComponent<HeardCube>();
    input.BeginTouch(0, {500, 1000});
    // The step between touch and release lets the press be seen before it ends.
    world.Step(kFrame);
    input.EndTouch(0);
    world.Step(kFrame);
    // A copy, so the counts can be compared after the second touch.
    const std::array<int, 5> once = cubeLevel.heard;
    EXPECT_EQ(once[0], 1) << "tap";
    EXPECT_EQ(once[1], 1) << "end";
    EXPECT_GT(once[2], 0) << "move";
    EXPECT_GT(once[3], 0) << "position";
    EXPECT_EQ(once[4], 1) << "start";
    cubeLevel.SetEnabled(false);
    input.BeginTouch(0, {500, 1000});
    world.Step(kFrame);
    input.EndTouch(0);
    world.Step(kFrame);
    EXPECT_EQ(cubeLevel.heard, once);
}

TEST_F(ExampleLevel, TheCubeMovesOnlyWhileAFingerIsDownAndTellsItsProgress) {
    ASSERT_NE(levels, nullptr);
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(CameraTarget::Instance()->Target.Get(), &cube->GetTransform());
    levels->StartLevel();
    Steps(20);
    // Had it moved, 20 steps would have brought it 2 units forward.
    EXPECT_EQ(CubeZ(), 0.0f);
    EXPECT_EQ(levels->Progress(), 0.0f);

    input.BeginTouch(0, {500, 1000});
    world.Step(kFrame);
    // The loop below has no step limit and would never end if the cube stood still.
    ASSERT_TRUE(InputManager::Instance()->HasInputStarted());
    // 20 units from the finish at 4 units a second: 5 units in 1.25 s are a quarter.
    while (CubeZ() < 5.0f - 1e-4f) world.Step(kFrame);
    // The loop stops 1e-4 early because summed steps may land just under 5, and one more would
    // reach 5.1.
    EXPECT_NEAR(CubeZ(), 5.0f, 1e-3f);
    EXPECT_NEAR(levels->Progress(), 0.25f, 1e-4f);
    input.EndTouch(0);
    // Lets the release take effect before the resting position is noted.
    Steps(2);
    const float held = CubeZ();
    Steps(20);
    EXPECT_EQ(CubeZ(), held);
}

TEST_F(ExampleLevel, ShakyPlanesScoreEveryEntryAndTheFinishPlaneWinsTwoSecondsLater) {
    levels->StartLevel();
    input.BeginTouch(0, {500, 1000});
    // Through the shaky plane at 8 (10 points) into the finish plane at 19 (50 points).
    const ScoreManager* score = ScoreManager::Instance();
    while (score->Score() < 10 && world.GetTime().TimeSinceStart() < 10.0) world.Step(kFrame);
    EXPECT_EQ(score->Score(), 10);
    // The points come when the shapes touch, before the cube's own position reaches 8.
    EXPECT_LT(CubeZ(), 8.0f);
    while (score->Score() < 60 && world.GetTime().TimeSinceStart() < 10.0) world.Step(kFrame);
    EXPECT_EQ(score->Score(), 60);
    input.EndTouch(0);
    // Truncation may drop one step from each wait. The checks still fall clearly on either side of
    // two seconds, at about 1.9 s and 2.1 s.
    Steps(static_cast<int>(1.9f / kFrame));
    EXPECT_EQ(levels->LevelState(), LevelManager::LevelStateType::Playing);
    Steps(static_cast<int>(0.2f / kFrame));
    EXPECT_EQ(levels->LevelState(), LevelManager::LevelStateType::Won);
    // Winning adds no points.
    EXPECT_EQ(score->Score(), 60);
}

}  // namespace
}  // namespace duorun
