// Levels generated end to end, their clean-up at the end of the frame, and the two ways a
// scene drives them: the manager's own handling and the level controller.
#include <gtest/gtest.h>

#include "host/core/transform.h"
#include "level_content/level_info.h"
#include "level_flow/level_controller.h"
#include "level_world.h"

namespace duorun {
namespace {

using State = LevelManager::LevelStateType;

// Answers the child's Position(), not the local offset given to Template, so joins of levels
// placed apart can be compared. The result of Find is used unchecked: the level must have a child
// of that name.
Vector3 PositionOf(GameObject* o, const char* child) {
    return o->GetTransform().Find(child)->Position();
}

void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

class LevelGeneration : public ::testing::Test, public LevelWorld {
protected:
    // Runs one whole level. CompleteLevel does the clean-up and the next level-init before it
    // returns, so callers read the next level without stepping the world.
    void Win() {
        manager->StartLevel();
        manager->WinLevel();
        manager->CompleteLevel();
    }
    void Lose() {
        manager->StartLevel();
        manager->LoseLevel();
        manager->CompleteLevel();
    }
};

TEST(LevelGenerationParts, WithoutAProviderNoLevelIsGenerated) {
    LevelWorld w;
    w.BuildLevelStack(w.Templates({"Level"}), {}, /*handle*/ false);
    // Taken away only after BuildLevelStack, which sets a provider itself and switches the holder
    // on.
    w.generation->SetProvider(nullptr);
    EXPECT_EQ(w.generation->GenerateLevel(1), nullptr);
    EXPECT_EQ(w.generation->GenerateLevel(), nullptr) << "the level the provider would choose";
    EXPECT_EQ(w.generator->GetLevel(), nullptr);
}

TEST(LevelGenerationParts, AGeneratorUsedAloneStillLaysLevelsEndToEnd) {
    LevelWorld w;
    GameObject& t = w.Template("Level", {0, 0, 3});
    // No collector, provider or manager here: the generator alone must know where its last level
    // ended. Only the join is compared, so the check holds wherever the first level lands.
    LevelGenerator& generator = w.world.CreateObject("Generator").AddComponent<LevelGenerator>();
    GameObject* one = generator.Generate(&t, 1);
    GameObject* two = generator.Generate(&t, 2);
    ASSERT_TRUE(one && two);
    ExpectNear(PositionOf(two, "Beginning"), PositionOf(one, "Ending"));
}

TEST_F(LevelGeneration, FirstLevelStaysWhereAuthoredAndEachNextBeginsOnThePreviousEnd) {
    // A begins at its origin and ends 30 ahead; B's Beginning sits 2 behind its pivot.
    GameObject& a = Template("A", {5, 0, 7}, {1, 0, 30});
    GameObject& b = Template("B", {-3, 1, 0}, {0, 0, 12}, {0, 0, -2});
    BuildLevelStack({&a, &b});
    world.Step(0.016f);
    GameObject* first = generation->GetLevel();
    ASSERT_NE(first, nullptr);
    ExpectNear(first->GetTransform().Position(), {5, 0, 7});
    EXPECT_EQ(first->GetComponent<LevelInfo>()->Level(), 1);

    Win();
    GameObject* second = generation->GetLevel();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetComponent<LevelInfo>()->Level(), 2);
    ExpectNear(PositionOf(second, "Beginning"), PositionOf(first, "Ending"));
    // A stands at (5, 0, 7) and ends (1, 0, 30) further, at (6, 0, 37). B's Beginning must lie
    // there, 2 behind the pivot, so the pivot goes to z 39. B's authored position (-3, 1, 0) plays
    // no part.
    ExpectNear(second->GetTransform().Position(), {6, 0, 39});

    world.Step(0.016f);
    Win();  // level 3 is A again, after B's end
    GameObject* third = generation->GetLevel();
    // B's pivot at z 39 plus its ending of 12 gives 51.
    ExpectNear(PositionOf(third, "Beginning"), Vector3(6, 0, 51));
}

TEST_F(LevelGeneration, TheOldLevelIsReadableUntilTheEndOfTheFrameOfItsCleanUp) {
    BuildLevelStack(Templates({"A", "B"}));
    world.Step(0.016f);
    // A Ref tests false once its object is destroyed; a raw pointer would dangle after the step
    // below.
    Ref<GameObject> first = generation->GetLevel();
    Win();
    EXPECT_TRUE(first) << "destroyed only at the end of the frame";
    // The cleared level 1 and the new level 2 are both still collected until the frame ends.
    EXPECT_EQ(collector->Collection().size(), 2u);
    world.Step(0.016f);
    EXPECT_FALSE(first);
    ASSERT_NE(generation->GetLevel(), nullptr);
    // The end point is the transform of the level itself, not of its "Ending" child.
    EXPECT_EQ(generation->EndPoint(), &generation->GetLevel()->GetTransform());
    EXPECT_EQ(generation->GetLevels(1), nullptr) << "the record of the cleared level is gone";
}

TEST_F(LevelGeneration, ALevelWhosePredecessorIsGoneAttachesWhereItEnded) {
    BuildLevelStack(Templates({"A", "B"}));
    world.Step(0.016f);
    // Copied by value before the clearing, because the child it is read from is destroyed with its
    // level in the next step.
    const Vector3 end = PositionOf(generation->GetLevel(), "Ending");
    generator->Clear();
    world.Step(0.016f);
    GameObject* next = generation->GenerateLevel(2);
    ExpectNear(PositionOf(next, "Beginning"), end);
}

TEST_F(LevelGeneration, CompletingALossResetsTheScoreAndReplaysTheLevel) {
    BuildLevelStack(Templates({"A", "B"}));
    world.Step(0.016f);
    score->SetScore(12);
    Lose();
    EXPECT_EQ(score->Score(), 0);
    EXPECT_EQ(generation->GetLevel()->Name(), "A") << "the lost level again";
    // Set to a value other than 0, so that a reset on winning would show.
    score->SetScore(5);
    world.Step(0.016f);
    Win();
    EXPECT_EQ(score->Score(), 5) << "a won score stays";
}

TEST_F(LevelGeneration, TheManagerClearsButLeavesInitToTheControllerWhenAskedTo) {
    BuildLevelStack(Templates({"A", "B"}), {}, /*handle=*/false);
    world.Step(0.016f);
    EXPECT_EQ(generation->GetLevel(), nullptr);

    // Added after the first frame, so it missed the first level-init. Its first level is therefore
    // number 2, made when Win completes level 1, and the collector below holds one level rather
    // than two.
    LevelController& controller = manager->GetGameObject().AddComponent<LevelController>();
    (void)controller;
    manager->SetProgress(0.7f);
    Win();
    ASSERT_NE(generation->GetLevel(), nullptr) << "the controller generated level 2";
    EXPECT_EQ(generation->GetLevel()->GetComponent<LevelInfo>()->Level(), 2);
    EXPECT_EQ(collector->Collection().size(), 1u) << "generated once per level-init";
    EXPECT_FLOAT_EQ(manager->Progress(), 0.0f) << "the ready screen shows no progress";
}

TEST_F(LevelGeneration, TheControllerAloneDoesBothHalves) {
    BuildLevelStack(Templates({"A", "B"}), {}, false);
    // Added before the first step, unlike in the test above, so it also answers the first
    // level-init and level 1 exists.
    manager->GetGameObject().AddComponent<LevelController>();
    world.Step(0.016f);
    Ref<GameObject> first = generation->GetLevel();
    ASSERT_TRUE(first);
    score->SetScore(9);
    Lose();
    EXPECT_EQ(score->Score(), 0);
    world.Step(0.016f);
    EXPECT_FALSE(first);
    EXPECT_NE(generation->GetLevel(), nullptr);
}

TEST_F(LevelGeneration, DisablingTheControllerAfterTheLevelManagerIsGoneDoesNothing) {
    BuildLevelStack(Templates({"A"}), {}, false);
    // The controller sits on its own object so that it outlives the manager. Switching that object
    // off then runs its disabling with no level manager left.
    GameObject& holder = world.CreateObject("Controller");
    holder.AddComponent<LevelController>();
    world.Destroy(&manager->GetGameObject());
    world.Step(0.016f);
    holder.SetActive(false);
    EXPECT_EQ(log->Count(LogLevel::Error), 0);
}

TEST_F(LevelGeneration, GetLevelAndClearFirstWorkOnTheRecords) {
    BuildLevelStack(Templates({"A", "B"}), {}, false);
    world.Step(0.016f);
    // Records are kept by level number, and one number can hold several levels in the order they
    // were made. GetLevel answers the oldest, which is also the one ClearFirst removes.
    GameObject* one = generation->GenerateLevel(4);
    GameObject* two = generation->GenerateLevel(4);
    EXPECT_EQ(generation->GetLevel(4), one);
    EXPECT_EQ(generation->GetLevels(4)->size(), 2u);
    generation->ClearFirst(4);
    EXPECT_EQ(generation->GetLevel(4), two);
    generation->ClearFirst(4);
    EXPECT_EQ(generation->GetLevel(4), nullptr) << "an emptied record answers none";
    EXPECT_NE(generation->GetLevels(4), nullptr) << "the record stays";
    // Clearing an emptied record, or one never made, does nothing.
    generation->ClearFirst(4);
    generation->ClearFirst(9);
    EXPECT_EQ(generation->GetLevels(4)->size(), 0u);
    EXPECT_EQ(generation->GetLevels(9), nullptr);
    EXPECT_EQ(generation->GetLevel<LevelInfo>(7), nullptr);

    GameObject* later = generation->GenerateLevel(5);
    // The delay is counted in world time: after 0.25 + 0.2 = 0.45 s the level is still there, and
    // the last 0.1 s brings it to 0.55, past the 0.5 asked for.
    generation->Clear(0.5f, 5);
    world.Step(0.25f);
    world.Step(0.2f);
    EXPECT_EQ(generation->GetLevel(5), later);
    world.Step(0.1f);
    EXPECT_EQ(generation->GetLevel(5), nullptr);
    EXPECT_EQ(generation->GetLevels(5), nullptr) << "a cleared level's record goes with it";
}

}  // namespace
}  // namespace duorun
