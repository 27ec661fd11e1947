/*
 * Runs a LevelController in a world with a full level stack and checks how it answers the level
 * manager's events. The fixture builds the stack, adds the controller and steps one frame, so its
 * tests begin with one generated level in place. From there they drive LevelManager by hand
 * through start, loss and completion, and read the outcome from the generator, the log and the
 * objects left in the world.
 */
#include "level_flow/level_controller.h"

#include <gtest/gtest.h>

#include <vector>

#include "level_content/level_info.h"
#include "level_content/level_world.h"

namespace duorun {
namespace {

// A level stack whose generation manager leaves level-init and level-complete to the controller.
class LevelControllerTest : public ::testing::Test {
protected:
    LevelControllerTest() {
        w.BuildLevelStack(w.Templates({"Level"}), {}, /*handle*/ false);
        // The controller has to exist before the step, because the first level-init is raised in
        // that frame and is what makes it generate.
        w.world.CreateObject("Controller").AddComponent<LevelController>();
        w.world.Step(kFrame);  // the first level-init
    }
    std::size_t Generated() {
        const auto* levels = w.generator->GetLevels();
        // A null list counts as no levels, so the helper also works when nothing was generated.
        return levels ? levels->size() : 0;
    }

    static constexpr float kFrame = 1.0f / 60.0f;
    LevelWorld w;
};

TEST_F(LevelControllerTest, EachLevelInitGeneratesOneLevel) {
    EXPECT_EQ(Generated(), 1u);
    EXPECT_EQ(w.world.FindObjectsOfType<LevelInfo>().size(), 1u);
    EXPECT_EQ(w.log->Count(LogLevel::Error), 0);
}

TEST_F(LevelControllerTest, TheCompletedLevelIsGoneAtTheEndOfItsFrame) {
    const Ref<GameObject> first(w.generator->GetLevel());
    ASSERT_TRUE(first);
    // The generation manager clears on level-complete too; the controller alone here.
    w.generation->SetEnabled(false);
    w.manager->StartLevel();
    w.score->SetScore(7);
    w.manager->LoseLevel();
    // This one call raises level-complete and then level-init, so the old level's removal and the
    // next level's generation are both triggered before the step below.
    w.manager->CompleteLevel();
    EXPECT_EQ(w.score->Score(), 0) << "a lost level's score is reset";
    EXPECT_TRUE(first) << "readable until the end of the frame";
    w.world.Step(kFrame);
    EXPECT_FALSE(first);
    EXPECT_EQ(Generated(), 1u);
    EXPECT_NE(w.generator->GetLevel(), nullptr);
    EXPECT_EQ(w.world.FindObjectsOfType<LevelInfo>().size(), 1u);
}

TEST(LevelController, AGenerationManagerWithoutAProviderIsReportedAndGeneratesNothing) {
    LevelWorld w;
    w.BuildLevelStack(w.Templates({"Level"}), {}, /*handle*/ false);
    w.generation->SetProvider(nullptr);
    w.world.CreateObject("Controller").AddComponent<LevelController>();
    w.world.Step(1.0f / 60.0f);
    EXPECT_EQ(w.log->Count(LogLevel::Error), 1);
    EXPECT_EQ(w.generator->GetLevel(), nullptr);
}

TEST_F(LevelControllerTest, ADisabledControllerLeavesNoListenerBehind) {
    LevelManager& m = *w.manager;
    const auto counts = [&m] {
        return std::vector<std::size_t>{m.OnLevelInit.Count(),  m.OnLevelAwake.Count(),
                                        m.OnLevelStart.Count(), m.OnLevelWin.Count(),
                                        m.OnLevelLose.Count(),  m.OnLevelComplete.Count()};
    };
    // The baseline already includes the fixture's own controller, so the test compares counts
    // instead of expecting zeros.
    const std::vector<std::size_t> before = counts();
    auto& second = w.world.CreateObject("Second").AddComponent<LevelController>();
    second.SetEnabled(false);
    EXPECT_EQ(counts(), before);
}

TEST_F(LevelControllerTest, DisablingAfterTheLevelManagerIsGoneIsHarmless) {
    auto& controller = w.world.CreateObject("Late").AddComponent<LevelController>();
    w.world.Destroy(w.manager->GetGameObject());
    // Destruction takes effect during the step; until then the manager could still be found, and
    // the controller would be disabled against a living one.
    w.world.Step(kFrame);
    ASSERT_EQ(LevelManager::Instance(), nullptr);
    controller.SetEnabled(false);
    EXPECT_FALSE(controller.Enabled());
}

}  // namespace
}  // namespace duorun
