/*
 * Exercises coroutine routines that a behaviour starts and World::Step resumes, and ends with one
 * case on log listeners. Most cases start routines through the fixture's host, step the world by
 * chosen amounts of time, and compare a journal of strings with the exact order expected. A
 * routine writes to the journal as it starts and again when its wait is over, so a missing ".end"
 * shows that it was stopped or is still waiting. Nothing resumes between steps: time, conditions
 * and frame phases take effect inside Step. Cases that need their own log, clock or teardown build
 * a separate World.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <functional>
#include <memory>
#include <stdexcept>

#include "host/core/behaviour.h"
#include "host/core/log.h"
#include "host/core/world.h"

namespace duorun {
namespace {

using Journal = std::vector<std::string>;

class Host : public Behaviour {};

class Routines : public ::testing::Test {
protected:
    // The order of these members matters: host is created in world, so world has to be initialised
    // first. The journal is destroyed before the world, so a routine still waiting at the end of a
    // test may not write to it while its frame is being torn down.
    World world;
    Host& host = world.CreateObject("host").AddComponent<Host>();
    Journal j;
};

// The name and the wait are taken by value so that they live in the coroutine frame across the
// suspension. The journal is only referred to and must outlive the last resumption. Calling this
// runs none of the body; "begin" is written once StartRoutine takes the routine.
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

// After the first step 0.1 s have passed, and both b (next frame) and c (0.1 s) are due. b began
// to wait before c, so it ends first. a needs 0.2 s and ends in the second step, although it was
// started before the others.
TEST_F(Routines, SameMomentResumesInTheOrderWaitingBegan) {
    host.StartRoutine(Waiter(j, "a", WaitSeconds(0.2)));
    host.StartRoutine(Waiter(j, "b", NextFrame()));
    host.StartRoutine(Waiter(j, "c", WaitSeconds(0.1)));
    world.Step(0.1f);
    world.Step(0.1f);
    EXPECT_EQ(j, (Journal{"a.begin", "b.begin", "c.begin", "b.end", "c.end", "a.end"}));
}

// A wait of zero seconds is due at once but still suspends: only "zero.begin" is there until the
// next step.
TEST_F(Routines, EverySecondsWaitTakesAtLeastOneFrame) {
    host.StartRoutine(Waiter(j, "zero", WaitSeconds(0)));
    EXPECT_EQ(j.size(), 1u);
    world.Step(0.1f);
    EXPECT_EQ(j.back(), "zero.end");
}

// 1/60 has no exact binary form, so sixty steps do not add up to exactly 1. The wait must neither
// end on frame 59 nor slip to frame 61.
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
    // Twenty steps of 0.1 s give 2 s of real time, well past the 0.5 s wait, while scaled time
    // gains nothing.
    for (int i = 0; i < 20; ++i) world.Step(0.1f);
    EXPECT_EQ(j, (Journal{"scaled.begin", "real.begin", "real.end"}));
    world.GetTime().SetTimeScale(1);
    // The frozen wait has lost none of its length: it needs its whole 0.5 s of scaled time, which
    // is five steps at scale 1.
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
    // Has to be set before the first step, because the probe's hooks write through this pointer.
    p.j = &j;
    world.Step(0.0f);  // start the probe without a physics step
    // The step above already ran the probe's late update, so its entry is dropped before the order
    // is measured.
    j.clear();
    host.StartRoutine(Waiter(j, "eof", EndOfFrame()));
    host.StartRoutine(Waiter(j, "phys", NextPhysicsStep()));
    // One fixed interval makes exactly one physics step fall in this frame. The phase decides the
    // order, not the start: eof began waiting first yet ends last, after the late update, while
    // phys ends right after the physics hook.
    world.Step(world.GetTime().FixedDeltaTime());
    EXPECT_EQ(j, (Journal{"eof.begin", "phys.begin", "physics", "phys.end", "late", "eof.end"}));
}

TEST_F(Routines, ConditionsAndWaitingForAnotherRoutine) {
    bool open = false;
    RoutineHandle gate = host.StartRoutine(Waiter(j, "gate", WaitUntil([&] { return open; })));
    // The lambda is a temporary that is gone once this statement ends, while its coroutine lives
    // on. Parameters are stored in the frame; captures would stay in the dead lambda, so
    // everything the body needs is passed as an argument.
    host.StartRoutine([](Journal& j, RoutineHandle gate) -> Routine {
        co_await gate;
        j.push_back("after-gate");
    }(j, gate));
    world.Step(0.1f);
    world.Step(0.1f);
    EXPECT_EQ(j, (Journal{"gate.begin"}));
    open = true;
    // Two steps are allowed, since the second routine can only go on once the gate has ended. The
    // test does not fix whether that happens in the same frame or the next.
    world.Step(0.1f);
    world.Step(0.1f);
    EXPECT_EQ(j, (Journal{"gate.begin", "gate.end", "after-gate"}));
    EXPECT_FALSE(gate.IsRunning());
}

TEST_F(Routines, StoppingByHandleAllAndFinishedIsSafe) {
    RoutineHandle a = host.StartRoutine(Waiter(j, "a", NextFrame()));
    host.StartRoutine(Waiter(j, "b", NextFrame()));
    // This routine has no wait, so it finishes inside StartRoutine and the handle returned is
    // already not running.
    RoutineHandle done = host.StartRoutine([]() -> Routine { co_return; }());
    EXPECT_FALSE(done.IsRunning());
    host.StopRoutine(done);
    host.StopRoutine(a);
    // Stopping the same handle a second time must change nothing; b, which shares the owner, still
    // ends in the next step.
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
    // Passed to the routine by reference because it is assigned only after StartRoutine returns,
    // when the routine is already suspended at its first wait. A copy taken at the start would
    // still be the empty handle.
    RoutineHandle self;
    self = host.StartRoutine([](Host& h, RoutineHandle& me, Journal& j) -> Routine {
        co_await NextFrame();
        // Stopping a routine that is running does not cut it off here. The body goes on to its
        // next wait and is ended there, so the line after that wait is not reached.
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
    // Switching the object on again does not bring back the routine that ended with the
    // deactivation.
    host.GetGameObject().SetActive(true);
    world.Step(0.1f);

    Host& other = world.CreateObject("other").AddComponent<Host>();
    other.StartRoutine(Waiter(j, "destroyed", WaitSeconds(0.15)));
    world.Destroy(&other.GetGameObject());
    world.Step(0.1f);
    // Now 0.2 s have passed, more than the 0.15 s wait, so a routine that had survived its owner
    // would have written "destroyed.end".
    world.Step(0.1f);
    EXPECT_EQ(j, (Journal{"deactivated.begin", "destroyed.begin"}));
}

TEST_F(Routines, StoppingAllOfOneOwnerLeavesEveryOtherOwnersRoutines) {
    Host& other = world.CreateObject("other").AddComponent<Host>();
    host.StartRoutine(Waiter(j, "h1", WaitSeconds(1.0)));
    other.StartRoutine(Waiter(j, "o1", WaitSeconds(1.0)));
    host.StartRoutine(Waiter(j, "h2", NextFrame()));  // ends on its own, mid-list
    other.StartRoutine(Waiter(j, "o2", WaitSeconds(1.0)));
    host.StartRoutine(Waiter(j, "h3", WaitSeconds(1.0)));
    world.Step(0.1f);
    world.Step(0.1f);
    // h2 has ended by itself, which leaves h1, h3, o1 and o2. Stopping the host's routines then
    // takes away two of the four.
    EXPECT_EQ(world.Routines().RunningCount(), 4u);
    host.StopAllRoutines();
    EXPECT_EQ(world.Routines().RunningCount(), 2u);
    host.StartRoutine(Waiter(j, "h4", NextFrame()));
    other.StopAllRoutines();
    // Twelve steps make 1.2 s, so any of the one-second waits that had escaped being stopped would
    // show up in the journal.
    for (int i = 0; i < 12; ++i) world.Step(0.1f);
    EXPECT_EQ(j, (Journal{"h1.begin", "o1.begin", "h2.begin", "o2.begin", "h3.begin", "h2.end",
                          "h4.begin", "h4.end"}));
    EXPECT_EQ(world.Routines().RunningCount(), 0u);
}

// Routines stopped one by one from the middle and the end of their owner's list leave the
// list whole: stopping all of the owner's later reaches no routine that took a freed slot.
TEST_F(Routines, StoppingOneByOneKeepsTheOwnersListWhole) {
    Host& other = world.CreateObject("other").AddComponent<Host>();
    const RoutineHandle first = host.StartRoutine(Waiter(j, "h1", WaitSeconds(1.0)));
    const RoutineHandle middle = host.StartRoutine(Waiter(j, "h2", WaitSeconds(1.0)));
    host.StartRoutine(Waiter(j, "h3", WaitSeconds(1.0)));
    host.StopRoutine(middle);
    host.StopRoutine(first);
    // takes a slot freed just now
    const RoutineHandle others = other.StartRoutine(Waiter(j, "o1", WaitSeconds(1.0)));
    // Only h3 is left to the host by now, so the count of 1 below is o1, which then runs through
    // its full second.
    host.StopAllRoutines();
    EXPECT_TRUE(others.IsRunning());
    EXPECT_EQ(world.Routines().RunningCount(), 1u);
    for (int i = 0; i < 12; ++i) world.Step(0.1f);
    EXPECT_EQ(j, (Journal{"h1.begin", "h2.begin", "h3.begin", "o1.begin", "o1.end"}));
}

// Has no end of its own: it runs until it is stopped or its world goes. The counter is held by
// reference and must outlive the last step that resumes the routine.
Routine CountEnds(int& ends) {
    for (;;) {
        co_await EndOfFrame();
        ++ends;
    }
}

// A routine stopped while it waits leaves its place in the queue behind; one started in its
// slot after it is still resumed once a frame.
TEST_F(Routines, ARoutineInAStoppedOnesSlotIsResumedOnceAFrame) {
    const RoutineHandle stopped = host.StartRoutine(Waiter(j, "a", EndOfFrame()));
    host.StopRoutine(stopped);
    int ends = 0;
    host.StartRoutine(CountEnds(ends));
    for (int i = 0; i < 5; ++i) world.Step(0.1f);
    // One count for each of the five steps. A higher number would mean that the place left in the
    // queue by the stopped routine resumed this one as well.
    EXPECT_EQ(ends, 5);
    EXPECT_EQ(j, (Journal{"a.begin"}));
}

TEST_F(Routines, AnOwnerFreedWhileItsRoutineRunsIsNeverReachedAgain) {
    Scene& level = world.CreateScene("Level");
    Host& owner = world.CreateObject("owner", &level).AddComponent<Host>();
    owner.StartRoutine([](World& w, Scene& s, Journal& j) -> Routine {
        co_await NextFrame();
        w.UnloadSceneNow(s);  // frees this routine's owner while the routine runs
        j.push_back("runs on to its next wait");
        co_await NextFrame();
        j.push_back("never");
    }(world, level, j));
    host.StartRoutine(Waiter(j, "host", NextFrame()));
    world.Step(0.1f);
    world.Step(0.1f);
    // "host.end" comes in the same frame, after the unload: freeing one owner in the middle of the
    // resumptions does not lose the routines still due.
    EXPECT_EQ(j, (Journal{"host.begin", "runs on to its next wait", "host.end"}));
    EXPECT_EQ(world.Routines().RunningCount(), 0u);
}

// Starts a routine from the hook named in `from`.
class Starter : public Behaviour {
public:
    std::function<void(Starter&)> from[3];  // OnDisable, OnDestroy, OnUpdate
    RoutineHandle started;

protected:
    void OnDisable() override { Run(0); }
    void OnDestroy() override { Run(1); }
    void OnUpdate() override { Run(2); }

private:
    void Run(int hook) {
        if (from[hook]) from[hook](*this);
    }
};

TEST_F(Routines, NoneRunsOnAnInactiveOwnerOrFromItsOwnDisableOrDestroyHook) {
    enum How { OnInactiveObject, InDisableOnDeactivation, InDisableOnDestruction, InDestroy };
    struct Case {
        const char* name;
        How how;
    };
    const Case cases[] = {{"on an inactive object", OnInactiveObject},
                          {"in OnDisable on deactivation", InDisableOnDeactivation},
                          {"in OnDisable on destruction", InDisableOnDestruction},
                          {"in OnDestroy", InDestroy}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A world and a sink for each case, so that the warning count below belongs to that case
        // alone.
        World w;
        auto log = std::make_shared<CapturingLogSink>();
        w.GetLog().SetSink(log);
        Journal journal;
        GameObject& o = w.CreateObject("owner");
        Starter& s = o.AddComponent<Starter>();
        auto start = [&journal](Starter& self) {
            self.started = self.StartRoutine(Waiter(journal, "r", NextFrame()));
        };
        w.Step(0.1f);
        switch (c.how) {
            case OnInactiveObject:
                o.SetActive(false);
                start(s);
                break;
            case InDisableOnDeactivation:
                s.from[0] = start;
                o.SetActive(false);
                break;
            case InDisableOnDestruction:
                s.from[0] = start;
                w.Destroy(o);
                break;
            case InDestroy:
                s.from[1] = start;
                w.Destroy(o);
                break;
        }
        w.Step(0.1f);
        w.Step(0.1f);
        // Not even "r.begin" is written: a refused routine does not run up to its first wait as an
        // accepted one does.
        EXPECT_TRUE(journal.empty());
        EXPECT_EQ(w.Routines().RunningCount(), 0u);
        // Exactly one warning also proves that the start was attempted. Without it, a hook that
        // was never called would pass the two checks above.
        EXPECT_EQ(log->Count(LogLevel::Warning), 1);
    }
}

TEST_F(Routines, ConditionAndRoutineWaitsLastUntilTheNextFrame) {
    Starter& s = world.CreateObject("starter").AddComponent<Starter>();
    RoutineHandle finished = host.StartRoutine([]() -> Routine { co_return; }());
    s.from[2] = [&](Starter& self) {
        self.from[2] = nullptr;
        self.StartRoutine(Waiter(j, "until", WaitUntil([] { return true; })));
        self.StartRoutine(Waiter(j, "while", WaitWhile([] { return false; })));
        self.StartRoutine([](Journal& j, RoutineHandle other) -> Routine {
            co_await other;
            j.push_back("routine.end");
        }(j, finished));
    };
    // The three routines start from OnUpdate during this step, with both conditions already met
    // and the awaited routine already over. None may end in the frame in which its wait began.
    world.Step(0.1f);
    EXPECT_EQ(j, (Journal{"until.begin", "while.begin"}));
    world.Step(0.1f);
    EXPECT_EQ(j, (Journal{"until.begin", "while.begin", "until.end", "while.end", "routine.end"}));
}

TEST_F(Routines, AConditionWaitHoldsUntilItsConditionLetsGo) {
    bool open = false;
    host.StartRoutine(Waiter(j, "until", WaitUntil([&open] { return open; })));
    // The condition is the opposite of the one above, so both waits let go when open turns true.
    host.StartRoutine(Waiter(j, "while", WaitWhile([&open] { return !open; })));
    for (int i = 0; i < 3; ++i) world.Step(0.1f);
    EXPECT_EQ(j, (Journal{"until.begin", "while.begin"}));
    open = true;
    world.Step(0.1f);
    EXPECT_EQ(j, (Journal{"until.begin", "while.begin", "until.end", "while.end"}));
}

// Counts the locals of routines made and destroyed; `then`, when set, runs as one goes.
struct Local {
    int* made;
    int* ended;
    std::function<void()> then;
    Local(int& m, int& e, std::function<void()> t = nullptr) : made(&m), ended(&e), then(t) {
        ++*made;
    }
    // A copy would raise ended on destruction without having raised made, and the two counts could
    // no longer be compared.
    Local(const Local&) = delete;
    ~Local() {
        ++*ended;
        if (then) then();
    }
};

TEST(RoutinesAsTheWorldGoes, EveryRoutineLeftEndsWithItsLocalsEvenOneStartedAsAnotherEnded) {
    // Both counters are declared outside the world's scope because routine locals still write to
    // them while the world is destroyed.
    int made = 0;
    int ended = 0;
    {
        World world;
        Host& host = world.CreateObject("host").AddComponent<Host>();
        const auto waiting = [](int& m, int& e) -> Routine {
            Local local(m, e);
            co_await NextFrame();
        };
        // The routine going with the world starts another in a slot freed earlier.
        const RoutineHandle early = host.StartRoutine(waiting(made, ended));
        host.StartRoutine([](Host& h, int& m, int& e, auto start) -> Routine {
            // Runs while the world is going: this local's end makes ended 2, then starts a third
            // routine, which makes made 3. The world must end that one as well, which brings ended
            // to 3. The starter lambda is held by value, so it does not depend on the enclosing
            // scope.
            Local local(m, e, [&h, &m, &e, start] { h.StartRoutine(start(m, e)); });
            co_await NextFrame();
        }(host, made, ended, waiting));
        host.StopRoutine(early);
        // Both routines ran to their first wait. Stopping the early one destroyed its local at
        // once, not at some later step.
        EXPECT_EQ(made, 2);
        EXPECT_EQ(ended, 1);
    }
    EXPECT_EQ(made, 3);
    EXPECT_EQ(ended, 3);
}

TEST_F(Routines, ASecondsWaitEndsOnTheFrameItsTimeIsUp) {
    struct Case {
        int framesPerSecond;
        double seconds;
        int endFrame;
    };
    // The end frame is seconds times frames per second, such as 0.1 * 50 = 5. The float nearest
    // 1/50 lies slightly below 0.02, so fifty of them add up to a hair under 1 in exact
    // arithmetic, yet the wait has to end on frame 50 and not 51.
    const Case cases[] = {{50, 1.0, 50}, {30, 1.0, 30}, {60, 0.5, 30}, {50, 0.1, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.framesPerSecond) + " fps, " + std::to_string(c.seconds));
        World w;
        Journal journal;
        w.CreateObject("h").AddComponent<Host>().StartRoutine(
            Waiter(journal, "r", WaitSeconds(c.seconds)));
        int frame = 0;
        // The journal is never empty here, since the routine wrote "r.begin" as it started. The
        // limit of 1000 frames turns a wait that never ends into a failed check instead of a hang.
        while (journal.back() != "r.end" && frame < 1000) {
            w.Step(1.0f / static_cast<float>(c.framesPerSecond));
            ++frame;
        }
        EXPECT_EQ(frame, c.endFrame);
    }
}

TEST_F(Routines, ARealTimeWaitCountsUnscaledTime) {
    // Scaled and unscaled time part: 1 s against 2 s.
    world.GetTime().SetTimeScale(0.5f);
    world.Step(1.0f);
    world.Step(1.0f);
    world.GetTime().SetTimeScale(2.0f);
    host.StartRoutine(Waiter(j, "real", WaitRealSeconds(0.5)));
    int frames = 0;
    while (j.back() != "real.end" && frames < 100) {
        world.Step(0.1f);
        ++frames;
    }
    // Five frames of 0.1 s unscaled make 0.5 s. Counting scaled time at scale 2 would gain 0.2 s a
    // frame and end on the third.
    EXPECT_EQ(frames, 5);
}

}  // namespace
}  // namespace duorun

namespace duorun {
namespace {

// Notes where its frame lies: a local that lives across a wait is kept in the frame.
Routine NoteFrame(const void*& at, int& ended) {
    int inFrame = 0;
    at = &inFrame;
    co_await NextFrame();
    // Reading inFrame after the wait is what makes it live across the suspension. It is still 0,
    // so ended grows by 1.
    ended += 1 + inFrame;
}

TEST_F(Routines, AnEndedRoutinesFrameServesTheNextOne) {
    if (!routine_frames::kReused) GTEST_SKIP() << "frames are not reused under AddressSanitizer";
    const void* first = nullptr;
    const void* second = nullptr;
    int ended = 0;
    host.StartRoutine(NoteFrame(first, ended));
    world.Step(0.1f);
    // The first routine must be over before the second starts, otherwise its frame would still be
    // in use and could not be handed on.
    ASSERT_EQ(ended, 1);
    host.StartRoutine(NoteFrame(second, ended));
    // Only the addresses are compared; the local that first points to is gone by now.
    EXPECT_EQ(second, first);
    world.Step(0.1f);
    EXPECT_EQ(ended, 2);
}

}  // namespace
}  // namespace duorun

namespace duorun {
namespace {

Routine Thrower(Journal& j) {
    j.push_back("thrower.begin");
    // Waiting first moves the throw out of StartRoutine and into the step that resumes the
    // routine.
    co_await NextFrame();
    throw std::runtime_error("broken routine");
}

// A fault inside a routine is not swallowed: it reaches whoever stepped the frame, and the
// routine is over.
TEST_F(Routines, AnExceptionInARoutineReachesTheFramesCaller) {
    const RoutineHandle h = host.StartRoutine(Thrower(j));
    EXPECT_THROW(world.Step(0.1f), std::runtime_error);
    EXPECT_FALSE(h.IsRunning());
    // The world can still be stepped after the exception, and the broken routine does not throw
    // again.
    EXPECT_NO_THROW(world.Step(0.1f));
}

// Every listener hears every line in the order added, the first as well as the last, and
// removing one by its key leaves the others.
TEST(Log, ListenersHearInTheOrderAddedUntilRemovedByTheirKey) {
    Log log;
    log.SetSink(std::make_shared<CapturingLogSink>());
    Journal heard;
    // The keys are the addresses of these variables, not their values: all three hold 0 and still
    // name different listeners.
    const int a = 0, b = 0, c = 0;
    log.AddListener(&a,
                    [&](LogLevel, std::string_view m) { heard.push_back("a:" + std::string(m)); });
    log.AddListener(&b,
                    [&](LogLevel, std::string_view m) { heard.push_back("b:" + std::string(m)); });
    log.AddListener(&c,
                    [&](LogLevel, std::string_view m) { heard.push_back("c:" + std::string(m)); });
    log.Info("one");
    log.RemoveListener(&b);
    log.Warning("two");
    EXPECT_EQ(heard, (Journal{"a:one", "b:one", "c:one", "a:two", "c:two"}));
}

}  // namespace
}  // namespace duorun
