// Pausing and resuming a running level, and the time scale held while it is paused.
#include <gtest/gtest.h>

#include "host/core/world.h"
#include "level_flow/level_manager.h"
#include "level_flow/pause_controller.h"

namespace duorun {
namespace {

using State = LevelManager::LevelStateType;

// One object carries both the level manager and the pause controller, with the level initialised
// but not started. The time scale is 0.5 and not 1, so that restoring the saved scale can be told
// apart from simply setting normal speed.
class Pausing : public ::testing::Test {
protected:
    Pausing() {
        GameObject& o = world.CreateObject("Managers");
        levels = &o.AddComponent<LevelManager>();
        pause = &o.AddComponent<PauseController>();
        world.Step(0.016f);  // the first level-init: NotPlaying
        world.GetTime().SetTimeScale(0.5f);
    }
    World world;
    LevelManager* levels = nullptr;
    PauseController* pause = nullptr;
};

TEST_F(Pausing, OnlyARunningLevelPausesAndOnlyAPausedOneResumes) {
    // A refused request returns false, so callers can tell whether the level really changed state.
    EXPECT_FALSE(pause->Pause()) << "waiting for its start";
    EXPECT_FALSE(pause->Resume());
    levels->StartLevel();
    EXPECT_FALSE(pause->Resume()) << "running";
    EXPECT_TRUE(pause->Pause());
    EXPECT_TRUE(pause->Paused());
    EXPECT_EQ(levels->LevelState(), State::Paused);
    EXPECT_EQ(world.GetTime().TimeScale(), 0.0f);
    EXPECT_FALSE(pause->Pause()) << "paused already";
    EXPECT_TRUE(pause->Resume());
    EXPECT_FALSE(pause->Paused());
    EXPECT_EQ(levels->LevelState(), State::Playing);
    EXPECT_EQ(world.GetTime().TimeScale(), 0.5f) << "the scale from before the pause";
    // The toggle goes by the current state: the first call pauses the running level and the second
    // resumes it.
    pause->TogglePause();
    EXPECT_TRUE(pause->Paused());
    pause->TogglePause();
    EXPECT_FALSE(pause->Paused());
}

TEST_F(Pausing, DisablingDuringAPauseGivesTimeBackAndListensNoMore) {
    levels->StartLevel();
    const std::size_t pauses = levels->OnLevelPause.Count();
    const std::size_t resumes = levels->OnLevelResume.Count();
    pause->Pause();
    // Disabling in mid-pause must restore the scale itself, since the controller no longer hears
    // the resume that would otherwise do it. The counts were taken while it was enabled, so each
    // drops by exactly one.
    pause->SetEnabled(false);
    EXPECT_EQ(world.GetTime().TimeScale(), 0.5f);
    EXPECT_EQ(levels->OnLevelPause.Count(), pauses - 1);
    EXPECT_EQ(levels->OnLevelResume.Count(), resumes - 1);
}

// Zero is a valid scale to save, not a sign that nothing was saved. The first pause saves 0 and
// gives 0 back; the second must save 1 afresh, or the resume would return the stale 0.
TEST_F(Pausing, APauseFromAStandstillGivesTheStandstillBackAndTheNextPauseItsOwnScale) {
    levels->StartLevel();
    world.GetTime().SetTimeScale(0.0f);
    pause->Pause();
    pause->Resume();
    EXPECT_EQ(world.GetTime().TimeScale(), 0.0f);
    world.GetTime().SetTimeScale(1.0f);
    pause->Pause();
    pause->Resume();
    EXPECT_EQ(world.GetTime().TimeScale(), 1.0f);
}

// With no manager in the world there is no level to act on, so both requests are refused and the
// paused flag stays clear.
TEST(PauseControllerAlone, WithoutALevelManagerNothingPauses) {
    World world;
    auto& pause = world.CreateObject("Pause").AddComponent<PauseController>();
    EXPECT_FALSE(pause.Pause());
    EXPECT_FALSE(pause.Resume());
    EXPECT_FALSE(pause.Paused());
}

}  // namespace
}  // namespace duorun
