// The HUD in steady play allocates nothing per frame: the timer rewrites its label every
// frame, the score count and the stage marks tween.
#include <gtest/gtest.h>

#include "screens_fixture.h"
#include "support/allocation_counter.h"
#include "ui/level_progress_panel.h"
#include "ui/score_panel.h"
#include "ui/time_counter.h"

namespace duorun {
namespace {

class HudFrames : public ScreensWorld {};

TEST_F(HudFrames, SteadyPlayAllocatesNothing) {
    if (!testing::kCountsAllocations) GTEST_SKIP() << "allocations are not counted here";
    TextLabel& time = Label("Time");
    Make<TimeCounter>("Timer", [&](TimeCounter& t) {
        t.counter = &time;
        t.syncTimerWithLevelPlayBack = true;
    });
    TextLabel& score = Label("Score");
    TextLabel& best = Label("Best");
    Make<ScorePanel>("ScorePanel", [&](ScorePanel& p) {
        p.ScoreText = &score;
        p.BestScoreText = &best;
    });
    TextLabel& current = Label("Current");
    TextLabel& next = Label("Next");
    Make<LevelProgressPanel>("Progress", [&](LevelProgressPanel& p) {
        p.currentLevelIndicator = &current;
        p.nextLevelIndicator = &next;
    });
    world.Step(kFrame);
    levels->StartLevel();
    scores->SetScore(5);
    Seconds(1.0f);  // the count tweens are made and done

    // A minute and more of play: the label reads past " 1:00", counts re-targeted.
    long allocatingFrames = 0;
    for (int i = 0; i < 60 * 70; ++i) {
        if (i % 90 == 0) scores->SetScore(scores->Score() + 1);
        levels->SetProgress(static_cast<float>(i) / (60.0f * 70.0f));
        const long before = testing::AllocationCount();
        world.Step(kFrame);
        if (testing::AllocationCount() != before) ++allocatingFrames;
    }
    EXPECT_EQ(allocatingFrames, 0);
    EXPECT_EQ(time.Text(), " 1:11");
}

}  // namespace
}  // namespace duorun
