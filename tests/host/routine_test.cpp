#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/core/behaviour.h"
#include "host/core/world.h"

namespace duorun {
namespace {

using Journal = std::vector<std::string>;

class Host : public Behaviour {};

class Routines : public ::testing::Test {
protected:
    World world;
    Host& host = world.CreateObject("host").AddComponent<Host>();
    Journal j;
};

Routine Waiter(Journal& j, std::string name, Wait wait) {
    j.push_back(name + ".begin");
    co_await std::move(wait);
    j.push_back(name + ".end");
}

TEST_F(Routines, RunsAtOnceUpToTheFirstWait) {
    host.StartRoutine(Waiter(j, "r", NextFrame()));
    EXPECT_EQ(j, (Journal{"r.begin"}));
    world.Step(0.1f);
    EXPECT_EQ(j, (Journal{"r.begin", "r.end"}));
}

TEST_F(Routines, SameMomentResumesInTheOrderWaitingBegan) {
    host.StartRoutine(Waiter(j, "a", WaitSeconds(0.2)));
    host.StartRoutine(Waiter(j, "b", NextFrame()));
    host.StartRoutine(Waiter(j, "c", WaitSeconds(0.1)));
    world.Step(0.1f);
    world.Step(0.1f);
    EXPECT_EQ(j, (Journal{"a.begin", "b.begin", "c.begin", "b.end", "c.end", "a.end"}));
}

TEST_F(Routines, EverySecondsWaitTakesAtLeastOneFrame) {
    host.StartRoutine(Waiter(j, "zero", WaitSeconds(0)));
    EXPECT_EQ(j.size(), 1u);
    world.Step(0.1f);
    EXPECT_EQ(j.back(), "zero.end");
}

TEST_F(Routines, OneSecondAtSixtyFramesPerSecondEndsOnTheSixtiethFrame) {
    host.StartRoutine(Waiter(j, "r", WaitSeconds(1)));
    for (int i = 0; i < 59; ++i) world.Step(1.0f / 60.0f);
    EXPECT_EQ(j.back(), "r.begin");
    world.Step(1.0f / 60.0f);
    EXPECT_EQ(j.back(), "r.end");
}

TEST_F(Routines, TimeScaleZeroFreezesScaledWaitsButNotRealOnes) {
    world.GetTime().SetTimeScale(0);
    host.StartRoutine(Waiter(j, "scaled", WaitSeconds(0.5)));
    host.StartRoutine(Waiter(j, "real", WaitRealSeconds(0.5)));
    for (int i = 0; i < 20; ++i) world.Step(0.1f);
    EXPECT_EQ(j, (Journal{"scaled.begin", "real.begin", "real.end"}));
    world.GetTime().SetTimeScale(1);
    for (int i = 0; i < 5; ++i) world.Step(0.1f);
    EXPECT_EQ(j.back(), "scaled.end");
}

TEST_F(Routines, EndOfFrameAndPhysicsStepWaits) {
    class Probe : public Behaviour {
    public:
        Journal* j;
        void OnLateUpdate() override { j->push_back("late"); }
        void OnPhysicsStep() override { j->push_back("physics"); }
    };
    Probe& p = world.CreateObject("probe").AddComponent<Probe>();
    p.j = &j;
    world.Step(0.0f);  // start the probe without a physics step
    j.clear();
    host.StartRoutine(Waiter(j, "eof", EndOfFrame()));
    host.StartRoutine(Waiter(j, "phys", NextPhysicsStep()));
    world.Step(world.GetTime().FixedDeltaTime());
    EXPECT_EQ(j, (Journal{"eof.begin", "phys.begin", "physics", "phys.end", "late", "eof.end"}));
}

TEST_F(Routines, ConditionsAndWaitingForAnotherRoutine) {
    bool open = false;
    RoutineHandle gate = host.StartRoutine(Waiter(j, "gate", WaitUntil([&] { return open; })));
    host.StartRoutine([](Journal& j, RoutineHandle gate) -> Routine {
        co_await gate;
        j.push_back("after-gate");
    }(j, gate));
    world.Step(0.1f);
    world.Step(0.1f);
    EXPECT_EQ(j, (Journal{"gate.begin"}));
    open = true;
    world.Step(0.1f);
    world.Step(0.1f);
    EXPECT_EQ(j, (Journal{"gate.begin", "gate.end", "after-gate"}));
    EXPECT_FALSE(gate.IsRunning());
}

TEST_F(Routines, StoppingByHandleAllAndFinishedIsSafe) {
    RoutineHandle a = host.StartRoutine(Waiter(j, "a", NextFrame()));
    host.StartRoutine(Waiter(j, "b", NextFrame()));
    RoutineHandle done = host.StartRoutine([]() -> Routine { co_return; }());
    EXPECT_FALSE(done.IsRunning());
    host.StopRoutine(done);
    host.StopRoutine(a);
    host.StopRoutine(a);
    world.Step(0.1f);
    EXPECT_EQ(j, (Journal{"a.begin", "b.begin", "b.end"}));
    host.StartRoutine(Waiter(j, "c", NextFrame()));
    host.StopAllRoutines();
    world.Step(0.1f);
    EXPECT_EQ(j.back(), "c.begin");
    EXPECT_EQ(world.Routines().RunningCount(), 0u);
}

TEST_F(Routines, ARoutineMayStopItself) {
    RoutineHandle self;
    self = host.StartRoutine([](Host& h, RoutineHandle& me, Journal& j) -> Routine {
        co_await NextFrame();
        h.StopRoutine(me);
        j.push_back("still runs to its next wait");
        co_await NextFrame();
        j.push_back("never");
    }(host, self, j));
    world.Step(0.1f);
    world.Step(0.1f);
    EXPECT_EQ(j, (Journal{"still runs to its next wait"}));
}

TEST_F(Routines, EndWithTheirOwnerDeactivatedOrDestroyed) {
    host.StartRoutine(Waiter(j, "deactivated", NextFrame()));
    host.GetGameObject().SetActive(false);
    world.Step(0.1f);
    host.GetGameObject().SetActive(true);
    world.Step(0.1f);

    Host& other = world.CreateObject("other").AddComponent<Host>();
    other.StartRoutine(Waiter(j, "destroyed", WaitSeconds(0.15)));
    world.Destroy(&other.GetGameObject());
    world.Step(0.1f);
    world.Step(0.1f);
    EXPECT_EQ(j, (Journal{"deactivated.begin", "destroyed.begin"}));
}

}  // namespace
}  // namespace duorun
