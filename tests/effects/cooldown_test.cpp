/*
 * Checks a cooldown against game time by stepping a world in frames of a sixtieth of a second. The
 * cooldown is never handed the world; it follows the time of the one the fixture has created.
 * Comparisons of elapsed time allow a small tolerance, because the frames add up as floating-point
 * numbers.
 */
#include <gtest/gtest.h>

#include "effects/cooldown.h"
#include "host/core/world.h"

namespace duorun {
namespace {

class CooldownTest : public ::testing::Test {
protected:
    // Advances game time by `seconds` in 60 frames per second steps.
    void Run(double seconds) {
        // Adding 0.5 rounds to the nearest frame. Without it, a product such as 1.95 * 60 that
        // lands just below 117 would lose a frame.
        const int frames = static_cast<int>(seconds * 60.0 + 0.5);
        for (int i = 0; i < frames; ++i) world.Step(1.0f / 60.0f);
    }

    World world;
};

TEST_F(CooldownTest, FinishesWhenGameTimeReachesTheTarget) {
    Cooldown cooldown(2.0f, 5.0f);
    EXPECT_EQ(cooldown.ResetTime_(), 0.0f);
    Run(1.95);
    EXPECT_FALSE(cooldown._Finished());
    EXPECT_NEAR(cooldown.GetTimeLeft(), 0.05f, 1e-4);
    Run(0.05);
    EXPECT_TRUE(cooldown._Finished());
    Run(1.0);
    // Time left is not clamped: one second past the target it reads -1.
    EXPECT_NEAR(cooldown.GetTimeLeft(), -1.0f, 1e-4);
}

TEST_F(CooldownTest, ResetStartsTheTargetAgainFromNow) {
    Cooldown cooldown(2.0f);
    Run(10.0);
    cooldown.Reset();
    EXPECT_NEAR(cooldown.ResetTime_(), 10.0f, 1e-4);
    EXPECT_FALSE(cooldown._Finished());
    Run(1.95);
    EXPECT_FALSE(cooldown._Finished());
    Run(0.05);
    EXPECT_TRUE(cooldown._Finished());
    // Passing a value replaces the target as well as restarting, so 2.5 seconds is now too short.
    cooldown.Reset(3.0f);
    EXPECT_EQ(cooldown.TargetElapsedTime(), 3.0f);
    Run(2.5);
    EXPECT_FALSE(cooldown._Finished());
    EXPECT_NEAR(cooldown.GetElapsedTime(), 2.5f, 1e-4);
}

TEST_F(CooldownTest, FinishIsFinishedAtOnceAtAnyMoment) {
    // World time keeps growing through all 2000 rounds, so Finish is tried against many start
    // times where rounding could leave the elapsed time just under the target.
    for (const float target : {0.1f, 0.3f, 0.7f, 2.0f, 2.5f}) {
        Cooldown cooldown(target);
        for (int frame = 0; frame < 400; ++frame) {
            world.Step(1.0f / 60.0f);
            cooldown.Reset();
            cooldown.Finish();
            ASSERT_TRUE(cooldown._Finished()) << "target " << target << " frame " << frame;
            ASSERT_NEAR(cooldown.GetTimeLeft(), 0.0f, 1e-6);
        }
    }
}

TEST_F(CooldownTest, StandsStillWhileTheScaleIsZero) {
    Cooldown cooldown(1.0f);
    cooldown.Reset();
    world.GetTime().SetTimeScale(0.0f);
    // Five seconds of steps add no game time while the scale is zero.
    Run(5.0);
    EXPECT_FALSE(cooldown._Finished());
    EXPECT_EQ(cooldown.GetElapsedTime(), 0.0f);
    world.GetTime().SetTimeScale(1.0f);
    Run(1.0);
    EXPECT_TRUE(cooldown._Finished());
}

TEST_F(CooldownTest, WorksThroughTheInterface) {
    Cooldown cooldown(1.0f);
    ICooldown& generic = cooldown;
    Run(1.0);
    EXPECT_TRUE(generic._Finished());
    generic.Reset();
    EXPECT_FALSE(generic._Finished());
}

}  // namespace
}  // namespace duorun
