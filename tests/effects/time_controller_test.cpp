/*
 * Starts time scale ramps and freezes on an owner in a World, steps that World by hand and reads
 * the scale back. Step lengths are real seconds: the scale changes how fast game time runs, not
 * how far a ramp has got. ChangeTimeScale keeps its ramp in one shared slot, seen through
 * TimeScaleRoutine, where a newer ramp replaces the older one; freezes are plain routines started
 * on the owner, outside that slot. The fixture counts completions, which tells a ramp that ended
 * from one that was stopped.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "effects/time_controller.h"
#include "host/core/behaviour.h"
#include "host/core/world.h"

namespace duorun {
namespace {

class Owner : public Behaviour {};

class TimeControl : public ::testing::Test {
protected:
    float Scale() const { return world.GetTime().TimeScale(); }
    void Steps(int count, float dt) {
        for (int i = 0; i < count; ++i) world.Step(dt);
    }

    World world;
    Owner& owner = world.CreateObject("owner").AddComponent<Owner>();
    int completed = 0;
    std::function<void()> onComplete = [this] { ++completed; };
};

TEST_F(TimeControl, LinearRampFollowsRealTimeAndCompletesOnTarget) {
    TimeController::ChangeTimeScale(owner, 0.2f, 0.5f, onComplete);
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
    // Five steps are 0.25 s, half the ramp: 1 + (0.2 - 1) * 0.5 = 0.6.
    Steps(5, 0.05f);
    EXPECT_NEAR(Scale(), 0.6f, 1e-5);
    Steps(4, 0.05f);
    EXPECT_EQ(completed, 0);
    Steps(1, 0.05f);
    EXPECT_EQ(Scale(), 0.2f);
    EXPECT_EQ(completed, 1);
    Steps(10, 0.05f);
    EXPECT_EQ(completed, 1);
}

TEST_F(TimeControl, RampTowardsZeroStillEndsOnRealTime) {
    TimeController::ChangeTimeScale(owner, 0.0f, 0.5f, onComplete);
    // Thirty steps make 0.5 real seconds. A ramp measured in scaled time would slow down with the
    // scale and never arrive at zero.
    Steps(30, 1.0f / 60.0f);
    EXPECT_EQ(Scale(), 0.0f);
    EXPECT_EQ(completed, 1);
    const double frozenAt = world.GetTime().TimeSinceStart();
    Steps(10, 0.1f);
    EXPECT_EQ(world.GetTime().TimeSinceStart(), frozenAt);
}

TEST_F(TimeControl, ZeroDurationJumpsAndCompletesInTheStartingCall) {
    TimeController::ChangeTimeScale(owner, 0.3f, 0.0f, onComplete);
    EXPECT_EQ(Scale(), 0.3f);
    EXPECT_EQ(completed, 1);
}

TEST_F(TimeControl, ANewerRampStopsTheOlderOneWhichNeverCompletes) {
    int firstCompleted = 0;
    TimeController::ChangeTimeScale(owner, 0.0f, 1.0f, [&] { ++firstCompleted; });
    Steps(5, 0.1f);
    const float reached = Scale();
    ASSERT_NEAR(reached, 0.5f, 1e-5);
    TimeController::ChangeTimeScale(owner, 1.0f, 0.5f, onComplete);
    Steps(1, 0.1f);
    // The newer ramp starts from where the older one stopped: 0.5 + 0.5 * 0.2.
    EXPECT_NEAR(Scale(), 0.6f, 1e-5);
    // One more second is enough for both ramps, so a zero firstCompleted means the older one was
    // stopped, not still on its way.
    Steps(10, 0.1f);
    EXPECT_EQ(firstCompleted, 0);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(Scale(), 1.0f);
}

TEST_F(TimeControl, CurveShapesTheRampAndIsClampedBetweenStartAndTarget) {
    // Overshoots on both sides: -1 at the start, 3 at the end.
    TimeController::ChangeTimeScale(
        owner, 0.5f, [](float t) { return 4.0f * t - 1.0f; }, 1.0f, onComplete);
    EXPECT_EQ(Scale(), 1.0f);
    Steps(1, 0.1f);  // f = clamp(-0.6) = 0
    EXPECT_EQ(Scale(), 1.0f);
    Steps(4, 0.1f);  // f = 4 * 0.5 - 1 = 1
    EXPECT_NEAR(Scale(), 0.5f, 1e-5);
    Steps(2, 0.1f);  // f = clamp(1.8) = 1
    EXPECT_NEAR(Scale(), 0.5f, 1e-5);
    Steps(3, 0.1f);
    EXPECT_EQ(completed, 1);
}

TEST_F(TimeControl, AnEmptyCurveIsRefusedAndTheRunningRampGoesOn) {
    TimeController::ChangeTimeScale(owner, 0.0f, 1.0f, onComplete);
    const RoutineHandle running = TimeController::TimeScaleRoutine();
    // The empty curve has to be refused before the running ramp is stopped, or the handle and the
    // completion below would be lost.
    EXPECT_THROW(TimeController::ChangeTimeScale(owner, 0.5f, TimeController::EasingCurve{}),
                 std::invalid_argument);
    EXPECT_EQ(TimeController::TimeScaleRoutine(), running);
    EXPECT_TRUE(running.IsRunning());
    Steps(10, 0.1f);
    EXPECT_EQ(completed, 1);
}

TEST_F(TimeControl, ARampStartedFromAnInstantCompletionIsTheOneStoppedNext) {
    int chainedCompleted = 0;
    // The first ramp ends at once and starts a second from its completion.
    TimeController::ChangeTimeScale(owner, 0.2f, 0.0f, [&] {
        TimeController::ChangeTimeScale(owner, 1.0f, 1.0f, [&] { ++chainedCompleted; });
    });
    // The outer call must not store its own finished routine over the one its callback started, or
    // the next call would have nothing to stop.
    ASSERT_TRUE(TimeController::TimeScaleRoutine().IsRunning());
    TimeController::ChangeTimeScale(owner, 0.5f, 0.0f);
    Steps(20, 0.1f);
    EXPECT_EQ(chainedCompleted, 0);
    EXPECT_EQ(Scale(), 0.5f);
}

TEST_F(TimeControl, ACompletionMayStartTheRampBack) {
    TimeController::ChangeTimeScale(
        owner, 0.2f, 0.2f, [&] { TimeController::ChangeTimeScale(owner, 1.0f, 0.2f, onComplete); });
    // The first ramp ends in the second step and its callback starts the way back, still at 0.2;
    // one step later that is 0.2 + 0.8 * 0.5 = 0.6.
    Steps(2, 0.1f);
    EXPECT_EQ(Scale(), 0.2f);
    EXPECT_TRUE(TimeController::TimeScaleRoutine().IsRunning());
    Steps(1, 0.1f);
    EXPECT_NEAR(Scale(), 0.6f, 1e-5);
    Steps(1, 0.1f);
    EXPECT_EQ(Scale(), 1.0f);
    EXPECT_EQ(completed, 1);
}

TEST_F(TimeControl, ResetTimeScaleDoesNotStopARunningRamp) {
    TimeController::ChangeTimeScale(owner, 0.0f, 1.0f);
    Steps(2, 0.1f);
    TimeController::ResetTimeScale();
    EXPECT_EQ(Scale(), 1.0f);
    // The ramp works from its own start and elapsed time, not from the current scale: 0.3 s in
    // gives 1 - 0.3 = 0.7.
    Steps(1, 0.1f);
    EXPECT_NEAR(Scale(), 0.7f, 1e-5);
}

TEST_F(TimeControl, FrameFreezeHoldsForExactlyThatManyFrames) {
    owner.StartRoutine(TimeController::TimeFreezeProcess(0.0f, 3));
    EXPECT_EQ(Scale(), 0.0f);
    Steps(2, 0.1f);
    EXPECT_EQ(Scale(), 0.0f);
    // This step's time was counted at scale 0 before the freeze ended, so the game clock still
    // reads zero.
    Steps(1, 0.1f);
    EXPECT_EQ(Scale(), 1.0f);
    EXPECT_EQ(world.GetTime().TimeSinceStart(), 0.0);
    Steps(1, 0.1f);
    EXPECT_NEAR(world.GetTime().TimeSinceStart(), 0.1, 1e-6);
}

TEST_F(TimeControl, FreezeOfNoFramesSetsAndResetsInTheStartingStep) {
    // A start other than one shows that a freeze ends at 1, not at the scale it found.
    world.GetTime().SetTimeScale(0.4f);
    const RoutineHandle freeze = owner.StartRoutine(TimeController::TimeFreezeProcess(0.0f, 0));
    EXPECT_EQ(Scale(), 1.0f);
    EXPECT_FALSE(freeze.IsRunning());
}

TEST_F(TimeControl, TimedFreezeHoldsForRealSecondsAndRestoresOne) {
    world.GetTime().SetTimeScale(0.5f);
    // A float here is a length in seconds; the int in the frame tests is a count of frames.
    owner.StartRoutine(TimeController::TimeFreezeProcess(0.0f, 0.1f));
    Steps(1, 0.05f);
    EXPECT_EQ(Scale(), 0.0f);
    Steps(1, 0.05f);
    EXPECT_EQ(Scale(), 1.0f);
}

TEST_F(TimeControl, AFreezeIsNotTheRampAndEndsWithOneWhateverIsInForce) {
    const RoutineHandle freeze = owner.StartRoutine(TimeController::TimeFreezeProcess(0.0f, 5));
    TimeController::ChangeTimeScale(owner, 0.5f, 0.0f);
    EXPECT_NE(TimeController::TimeScaleRoutine(), freeze);
    TimeController::ChangeTimeScale(owner, 0.3f, 0.0f);
    EXPECT_TRUE(freeze.IsRunning());
    EXPECT_EQ(Scale(), 0.3f);
    Steps(5, 0.1f);
    EXPECT_EQ(Scale(), 1.0f);
}

}  // namespace
}  // namespace duorun
