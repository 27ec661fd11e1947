/*
 * Starts each kind of delayed call as a routine on a behaviour and counts how often the action
 * runs while the world is stepped. The delays differ in what they wait for: game time, real time,
 * a polled condition or a wait supplied by the host. Building the routine and starting it are
 * separate steps, and bad arguments are refused at the first.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "effects/delayed_actions_collection.h"
#include "host/core/behaviour.h"
#include "host/core/world.h"

namespace duorun {
namespace {

class Owner : public Behaviour {};

class DelayedActions : public ::testing::Test {
protected:
    void Steps(int count, float dt) {
        for (int i = 0; i < count; ++i) world.Step(dt);
    }

    World world;
    Owner& owner = world.CreateObject("owner").AddComponent<Owner>();
    int calls = 0;
    // Captures the fixture, so each run of the action raises calls.
    DelayedActionsCollection::Action action = [this] { ++calls; };
};

TEST_F(DelayedActions, GameTimeDelayFiresOnceAfterItsSeconds) {
    owner.StartRoutine(DelayedActionsCollection::InvokeAfter(1.0f, action));
    // 59 frames are about 0.983 seconds, one frame short of the delay; the 60th completes it.
    Steps(59, 1.0f / 60.0f);
    EXPECT_EQ(calls, 0);
    Steps(1, 1.0f / 60.0f);
    EXPECT_EQ(calls, 1);
    Steps(60, 1.0f / 60.0f);
    EXPECT_EQ(calls, 1);
}

TEST_F(DelayedActions, GameTimeDelayWaitsOutAFrozenScale) {
    owner.StartRoutine(DelayedActionsCollection::InvokeAfter(1.0f, action));
    world.GetTime().SetTimeScale(0.0f);
    // Twenty seconds of real time pass here without any counting towards the delay.
    Steps(200, 0.1f);
    EXPECT_EQ(calls, 0);
    world.GetTime().SetTimeScale(1.0f);
    Steps(10, 0.1f);
    EXPECT_EQ(calls, 1);
}

TEST_F(DelayedActions, RealtimeDelayIgnoresAFrozenScale) {
    world.GetTime().SetTimeScale(0.0f);
    owner.StartRoutine(DelayedActionsCollection::InvokeAfterRealtime(1.0f, action));
    Steps(59, 1.0f / 60.0f);
    EXPECT_EQ(calls, 0);
    Steps(1, 1.0f / 60.0f);
    EXPECT_EQ(calls, 1);
}

TEST_F(DelayedActions, PolledConditionFiresTheFrameAfterItStopsWaiting) {
    bool keepWaiting = true;
    // The condition means "keep waiting", so the action runs once it returns false. It reads the
    // local flag by reference, so the flag must live as long as the routine polls it.
    owner.StartRoutine(DelayedActionsCollection::InvokeAfter([&] { return keepWaiting; }, action));
    Steps(5, 0.1f);
    EXPECT_EQ(calls, 0);
    keepWaiting = false;
    Steps(1, 0.1f);
    EXPECT_EQ(calls, 1);
}

TEST_F(DelayedActions, HostWaitFormFiresAfterThatWait) {
    owner.StartRoutine(DelayedActionsCollection::InvokeAfter(EndOfFrame(), action));
    EXPECT_EQ(calls, 0);
    Steps(1, 0.1f);
    EXPECT_EQ(calls, 1);
}

TEST_F(DelayedActions, AStoppedRoutineNeverCalls) {
    const RoutineHandle handle =
        owner.StartRoutine(DelayedActionsCollection::InvokeAfter(0.5f, action));
    // Stops at 0.2 of 0.5 seconds; the ten steps afterwards go well past the moment it would have
    // fired.
    Steps(2, 0.1f);
    owner.StopRoutine(handle);
    Steps(10, 0.1f);
    EXPECT_EQ(calls, 0);
}

TEST_F(DelayedActions, AnEmptyActionIsRefusedWhereItIsPassed) {
    // The exception comes from the call itself, with no routine started, so the mistake surfaces
    // where it was made and not frames later.
    EXPECT_THROW(DelayedActionsCollection::InvokeAfter(1.0f, {}), std::invalid_argument);
    EXPECT_THROW(DelayedActionsCollection::InvokeAfterRealtime(1.0f, {}), std::invalid_argument);
    EXPECT_THROW(
        DelayedActionsCollection::InvokeAfter(DelayedActionsCollection::KeepWaiting{}, action),
        std::invalid_argument);
}

}  // namespace
}  // namespace duorun
