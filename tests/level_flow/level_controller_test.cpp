/*
 * Runs a real level stack with the generation manager's own handling switched off, so that the
 * controller must turn level events into levels. Each level-init should leave exactly one
 * generated level, and completing a level should replace the old one within a frame.
 */
#include "level_flow/level_controller.h"

#include <gtest/gtest.h>

#include "level_content/level_info.h"
#include "level_content/level_world.h"

namespace duorun {
namespace {

// A level stack whose generation manager leaves level-init and level-complete to the controller.
class LevelControllerTest : public ::testing::Test {
protected:
    LevelControllerTest() {
        w.BuildLevelStack(w.Templates({"Level"}), {}, /*handle*/ false);
        w.world.CreateObject("Controller").AddComponent<LevelController>();
        w.world.Step(kFrame);  // the first level-init
    }
    // The generator may have no list at all, which counts as zero levels.
    std::size_t Generated() {
        const auto* levels = w.generator->GetLevels();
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
    // This reference turns empty once the level object is destroyed, which tells the old level
    // from its replacement.
    const Ref<GameObject> first(w.generator->GetLevel());
    ASSERT_TRUE(first);
    // The generation manager clears on level-complete too; the controller alone here.
    w.generation->SetEnabled(false);
    w.manager->StartLevel();
    // A non-zero score makes the reset after the loss visible.
    w.score->SetScore(7);
    w.manager->LoseLevel();
    w.manager->CompleteLevel();
    EXPECT_EQ(w.score->Score(), 0) << "a lost level's score is reset";
    EXPECT_TRUE(first) << "readable until the end of the frame";
    w.world.Step(kFrame);
    EXPECT_FALSE(first);
    // The count is one again because the init that follows completion generated a new level.
    EXPECT_EQ(Generated(), 1u);
    EXPECT_NE(w.generator->GetLevel(), nullptr);
    EXPECT_EQ(w.world.FindObjectsOfType<LevelInfo>().size(), 1u);
}

}  // namespace
}  // namespace duorun
