/*
 * Checks how tweens and sequences behave over their life: loops, delays, callbacks, seeking,
 * direction, time scale, awaiting from a routine, and the reuse of their memory. The tests make
 * them through the fixture's runner, keep a handle where they need to steer one, and advance time
 * by stepping the world. Callbacks and setters write into locals of the test, so a tween has to be
 * over or killed before the locals it writes to go out of scope while stepping goes on. Most steps
 * are 0.25 s, which floats add up without rounding, so a step can land exactly on a loop's end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "host/core/behaviour.h"
#include "host/core/game_object.h"
#include "host/core/transform.h"
#include "support/allocation_counter.h"
#include "tweens/tween_fixture.h"

namespace duorun {
namespace {

using ControlTest = TweenWorld;

// ---- loops --------------------------------------------------------------------------------

// A linear 0..1 float of 1 s with three loops, at `t` seconds.
double Expected(LoopType type, double t) {
    constexpr int kLoops = 3;
    // After the third loop the value holds. Yoyo holds 1 because its third loop runs forwards;
    // with an even number of loops it would end on 0. Incremental has added its change of 1 three
    // times.
    if (t >= kLoops) return type == LoopType::Incremental ? kLoops : 1.0;
    // `k` is the number of finished loops and `u` the place in the current one. At 1.3 s, k is 1
    // and u is 0.3, so Restart shows 0.3, Yoyo 0.7 and Incremental 1.3. At exactly 1 s, Restart
    // already shows the new loop's 0.
    const double k = std::floor(t);
    const double u = t - k;
    switch (type) {
        case LoopType::Restart:
            return u;
        case LoopType::Yoyo:
            return static_cast<int>(k) % 2 == 1 ? 1.0 - u : u;
        case LoopType::Incremental:
            return t;
    }
    return 0.0;
}

TEST_F(ControlTest, LoopsOfEachKindAtSteadyAndUnevenFrameTimes) {
    // Both lists run past the 3 s of the three loops, the steady one to 4 s and the uneven one to
    // 3.6 s. The uneven frames cross the loop ends in mid-frame, as from 0.85 s to 1.55 s, so the
    // time left over has to carry into the next loop.
    const std::vector<float> steady(16, 0.25f);
    // Frames longer than the world's longest frame are allowed here.
    world.GetTime().SetMaximumDeltaTime(1.0f);
    const std::vector<float> uneven{0.3f, 0.45f, 0.1f, 0.7f, 0.25f, 0.4f, 0.35f, 0.2f, 0.55f, 0.3f};
    for (const LoopType type : {LoopType::Restart, LoopType::Yoyo, LoopType::Incremental}) {
        for (const std::vector<float>* frames : {&steady, &uneven}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(type)) +
                         (frames == &steady ? " steady" : " uneven"));
            float value = -1.0f;
            int steps = 0;
            int completions = 0;
            Ramp(value, 1.0f).SetLoops(3, type).OnStepComplete([&] { ++steps; }).OnComplete([&] {
                ++completions;
            });
            // Summed from the same float frames the world is stepped by, so the expected time
            // follows the tween's own.
            double t = 0.0;
            for (const float dt : *frames) {
                world.Step(dt);
                t += dt;
                EXPECT_NEAR(value, Expected(type, t), 1e-5) << "at " << t;
                // One step callback for each loop end passed, the last one included, and no more
                // once the three loops are over.
                EXPECT_EQ(steps, std::min(static_cast<int>(std::floor(t)), 3)) << "at " << t;
            }
            EXPECT_EQ(completions, 1);
            // The finished tween must be gone before the next round, since it writes into locals
            // of this one.
            EXPECT_EQ(runner.ActiveCount(), 0u);
        }
    }
}

TEST_F(ControlTest, EndlessLoopsRunOnUntilKilledAndCompleteEndsTheCurrentLoop) {
    float value = 0.0f;
    int steps = 0;
    Tween endless = Ramp(value, 0.5f).SetLoops(kEndlessLoops).OnStepComplete([&] { ++steps; });
    // 41 steps are 10.25 s: 20 whole loops of 0.5 s, then 0.25 s into the next, which is half of
    // the ramp.
    Steps(41, 0.25f);
    EXPECT_TRUE(endless.IsPlaying());
    EXPECT_EQ(steps, 20);
    EXPECT_FLOAT_EQ(value, 0.5f);
    endless.Complete();
    EXPECT_EQ(value, 1.0f);
    EXPECT_FALSE(endless.IsActive());
}

// Complete on an endless tween ends the loop it is in, counted from the end of its delay: an
// incremental one stops one change further, not one per second of delay further.
TEST_F(ControlTest, CompletingAnEndlessTweenAfterItsDelayEndsItsCurrentLoop) {
    float value = -1.0f;
    Tween endless = Ramp(value, 1.0f).SetDelay(2.0f).SetLoops(kEndlessLoops, LoopType::Incremental);
    // 2.5 s less the 2 s of delay is halfway through the first loop. If the delay counted as
    // loops, Complete would take this for the third one and stop at 3 instead of 1.
    Steps(10, 0.25f);
    EXPECT_FLOAT_EQ(value, 0.5f);
    endless.Complete();
    EXPECT_FLOAT_EQ(value, 1.0f);
}

// 0 loops count as one; an endless tween in a sequence plays once, so what comes after it
// comes in its time.
TEST_F(ControlTest, NoLoopsPlayOnceAndAnEndlessItemPlaysOnceInASequence) {
    float once = -1.0f;
    Tween zero = Ramp(once, 0.5f).SetLoops(0);
    float item = -1.0f;
    bool after = false;
    Sequence s = runner.MakeSequence();
    s.Append(Ramp(item, 0.5f).SetLoops(kEndlessLoops)).AppendCallback([&] { after = true; });
    // 0.75 s is past the 0.5 s of both ramps. If the item looped on inside the sequence, the
    // callback behind it would never get its turn.
    Steps(3, 0.25f);
    EXPECT_EQ(once, 1.0f);
    EXPECT_FALSE(zero.IsActive());
    EXPECT_EQ(item, 1.0f);
    EXPECT_TRUE(after);
    EXPECT_FALSE(s.IsActive());
}

// A yoyo sequence with an ease plays its backward loop as the forward one mirrored in time.
TEST_F(ControlTest, AnEasedYoyoSequenceMirrorsItsBackwardLoop) {
    float value = -1.0f;
    Sequence s = runner.MakeSequence();
    // The ease bends the time of the whole sequence while the ramp in it stays linear: at 0.25 s
    // the sequence stands at 0.25 squared, 0.0625.
    s.Append(Ramp(value, 1.0f)).SetEase(Ease::InQuad).SetLoops(2, LoopType::Yoyo);
    Steps(1, 0.25f);
    EXPECT_FLOAT_EQ(value, 0.0625f);
    Steps(4, 0.25f);
    // 0.25 s into the backward loop: the forward loop's ease at 0.75
    EXPECT_FLOAT_EQ(value, 0.5625f);
    // At 1.75 s the backward loop has 0.25 s left, so it shows what the forward loop showed at
    // 0.25 s.
    Steps(2, 0.25f);
    EXPECT_FLOAT_EQ(value, 0.0625f);
}

TEST_F(ControlTest, IncrementalMovesAddTheirChangeEveryLoop) {
    Transform& t = world.CreateObject("o").GetTransform();
    t.SetLocalPosition({1, 0, 0});
    // The change of one loop is the end less the start, (1, 1, 0). Three loops add it three times
    // to (1, 0, 0) and end at (4, 3, 0), beyond the target that was given.
    runner.LocalMove(t, {2, 1, 0}, 0.5f).SetLoops(3, LoopType::Incremental);
    Steps(8, 0.25f);
    EXPECT_EQ(t.LocalPosition(), Vector3(4, 3, 0));
}

TEST_F(ControlTest, SequencesLoopAndRunTheirCallbacksEachTimePlayPassesThem) {
    struct Case {
        LoopType type;
        int atStart;
        int atEnd;
        float valueAtOneAndAHalf;
        float valueAtTheEnd;
    };
    // Yoyo: the end is passed once forwards; the start is met forwards, then backwards.
    const Case cases[] = {{LoopType::Restart, 2, 2, 0.5f, 1.0f},
                          {LoopType::Yoyo, 2, 1, 0.5f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        float value = -1.0f;
        int atStart = 0;
        int atEnd = 0;
        Sequence s = runner.MakeSequence();
        // The callback sits at time 0 and leaves the ramp that follows it starting at 0 as well,
        // so one pass of the sequence lasts 1 s.
        s.InsertCallback(0.0f, [&] { ++atStart; })
            .Append(Ramp(value, 1.0f))
            .AppendCallback([&] { ++atEnd; })
            .SetLoops(2, c.type);
        // 1.5 s is the middle of the second loop, where Restart and Yoyo both show 0.5; they part
        // at the end, Restart on 1 and Yoyo back on 0.
        Steps(6, 0.25f);
        EXPECT_FLOAT_EQ(value, c.valueAtOneAndAHalf);
        Steps(4, 0.25f);
        EXPECT_FLOAT_EQ(value, c.valueAtTheEnd);
        EXPECT_EQ(atStart, c.atStart);
        EXPECT_EQ(atEnd, c.atEnd);
        EXPECT_FALSE(s.IsActive());
    }
}

// ---- callbacks and control ----------------------------------------------------------------

TEST_F(ControlTest, CallbacksRunInTheirOrderAndStartWaitsForTheDelay) {
    std::vector<std::string> log;
    // Makes a callback that notes its word unless that word is already the last one. Updates of
    // neighbouring frames so fold into one entry, and the log shows the order without depending on
    // the number of frames.
    auto note = [&log](const char* what) {
        return [&log, what] {
            if (log.empty() || log.back() != what) log.push_back(what);
        };
    };
    float value = -1.0f;
    Ramp(value, 0.5f)
        .SetDelay(0.25f)
        .SetLoops(2)
        .OnStart(note("start"))
        .OnUpdate(note("update"))
        .OnStepComplete(note("step"))
        .OnComplete(note("complete"))
        .OnKill(note("kill"));
    // 0.2 s is still within the delay of 0.25 s, where neither the start nor an update may be
    // reported.
    world.Step(0.2f);
    EXPECT_TRUE(log.empty());
    Steps(8, 0.25f);
    // In the frame that ends a loop the update comes before the step callback; in the last frame
    // completion follows, and the kill comes last.
    EXPECT_EQ(log, (std::vector<std::string>{"start", "update", "step", "update", "step",
                                             "complete", "kill"}));
}

TEST_F(ControlTest, KillRunsOnKillOnceWhateverTheCause) {
    GameObject& o = world.CreateObject("o");
    int kills = 0;
    Tween killed = runner.DelayedCall(5.0f, [] {}).OnKill([&] { ++kills; });
    runner.LocalMove(o.GetTransform(), {1, 1, 1}, 5.0f).OnKill([&] { ++kills; });
    killed.Kill();
    // The second kill finds the tween already over and must not call OnKill again. Together with
    // the move that ends with its destroyed object, the count is 2.
    killed.Kill();
    world.Destroy(o);
    Steps(3);
    EXPECT_EQ(kills, 2);
}

TEST_F(ControlTest, SeekRewindRestartAndFlipPlaceTheTweenWithoutCallbacks) {
    float value = -1.0f;
    int updates = 0;
    int completions = 0;
    Tween t = runner.Float(0.0f, 10.0f, 1.0f, [&](float v) { value = v; })
                  .SetEase(Ease::Linear)
                  .SetAutoKill(false)
                  .OnUpdate([&] { ++updates; })
                  .OnComplete([&] { ++completions; });
    // Goto leaves the tween paused unless its second argument is true, so the steps after this one
    // don't move it, while the GotoFraction below plays on.
    t.Goto(0.5f);
    EXPECT_FLOAT_EQ(value, 5.0f);
    EXPECT_FALSE(t.IsPlaying());
    Steps(2, 0.25f);
    EXPECT_FLOAT_EQ(value, 5.0f);
    t.GotoFraction(0.25f, true);
    EXPECT_FLOAT_EQ(value, 2.5f);
    EXPECT_EQ(updates, 0);
    world.Step(0.25f);
    EXPECT_FLOAT_EQ(value, 5.0f);

    // Turned round at 0.5 s, the tween shows 2.5 after another 0.25 s. It then stops on its start
    // value, which is no completion; since it isn't killed automatically, the handle stays usable.
    t.Flip();
    EXPECT_TRUE(t.IsBackwards());
    world.Step(0.25f);
    EXPECT_FLOAT_EQ(value, 2.5f);
    Steps(3, 0.25f);
    EXPECT_EQ(value, 0.0f);
    EXPECT_FALSE(t.IsPlaying());
    EXPECT_EQ(completions, 0);

    // Flipping at the start sets the stopped tween going again, forwards, and this time it reaches
    // its end and completes.
    t.Flip();
    Steps(5, 0.25f);
    EXPECT_EQ(value, 10.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(t.IsComplete());
    // A completed tween that is kept plays back from its end when flipped.
    t.Flip();
    world.Step(0.25f);
    EXPECT_FLOAT_EQ(value, 7.5f);

    t.Rewind();
    EXPECT_EQ(value, 0.0f);
    EXPECT_FALSE(t.IsPlaying());
    // The last flip left the tween running backwards; Restart also turns it forwards again.
    t.Restart();
    Steps(2, 0.25f);
    EXPECT_FLOAT_EQ(value, 5.0f);
    EXPECT_FALSE(t.IsBackwards());
    t.Goto(1.0f);
    EXPECT_EQ(value, 10.0f);
    EXPECT_EQ(completions, 1) << "a seek to the end completes nothing";
}

TEST_F(ControlTest, SeekingASequenceWritesEveryItemAtThatTime) {
    float a = -1.0f;
    float b = -1.0f;
    int calls = 0;
    Sequence s = runner.MakeSequence();
    s.Append(Ramp(a, 1.0f)).AppendCallback([&] { ++calls; }).Append(Ramp(b, 1.0f));
    // The sequence holds `a` from 0 to 1 s, the callback at 1 s and `b` from 1 to 2 s. At 1.5 s,
    // `a` must show its end and `b` half of its way.
    s.Goto(1.5f);
    EXPECT_EQ(a, 1.0f);
    EXPECT_FLOAT_EQ(b, 0.5f);
    // Going back before `b` begins has to put `b` on its start again, not leave it at 0.5.
    s.Goto(0.5f);
    EXPECT_FLOAT_EQ(a, 0.5f);
    EXPECT_EQ(b, 0.0f);
    EXPECT_EQ(calls, 0);
    // Play goes on from 0.5 s and reaches the callback's time in two steps. The seek that went
    // past it earlier didn't use it up.
    s.Play();
    Steps(2, 0.25f);
    EXPECT_EQ(calls, 1);
}

TEST_F(ControlTest, TimeScaleOfATweenAndUnscaledSequences) {
    float fast = -1.0f;
    float real = -1.0f;
    Ramp(fast, 1.0f).SetTimeScale(2.0f);
    Sequence s = runner.MakeSequence();
    s.Append(Ramp(real, 1.0f)).SetIgnoreTimeScale();
    world.GetTime().SetTimeScale(0.5f);
    // Under a world scale of 0.5 the first tween gets 0.125 s, doubled by its own scale to 0.25.
    // The sequence takes the real 0.25 s and passes it on to its item.
    world.Step(0.25f);
    EXPECT_FLOAT_EQ(fast, 0.25f);
    EXPECT_FLOAT_EQ(real, 0.25f);
}

// ---- awaiting -----------------------------------------------------------------------------

class Waiter final : public Behaviour {
public:
    // Has to be set before the routine starts, because Wait reads it when it reaches the co_await.
    Tween awaited;
    bool resumed = false;

    Routine Wait() {
        co_await awaited;
        resumed = true;
    }
};

TEST_F(ControlTest, ARoutineWaitsForATweenOrSequenceToEndAndAKillEndsTheWait) {
    enum class End { Complete, Kill, Sequence, AlreadyOver };
    for (const End end : {End::Complete, End::Kill, End::Sequence, End::AlreadyOver}) {
        SCOPED_TRACE(static_cast<int>(end));
        auto& waiter = world.CreateObject("waiter").AddComponent<Waiter>();
        float value = 0.0f;
        if (end == End::Sequence) {
            Sequence s = runner.MakeSequence();
            // 0.25 s of ramp and 0.25 s of interval make the sequence as long as the plain tween
            // of the other cases, so the same steps fit them all.
            s.Append(Ramp(value, 0.25f)).AppendInterval(0.25f);
            waiter.awaited = s;
        } else {
            waiter.awaited = Ramp(value, 0.5f);
        }
        if (end == End::AlreadyOver) waiter.awaited.Kill();
        waiter.StartRoutine(waiter.Wait());
        // Waiting for a tween that is already over doesn't suspend: the routine runs to its end
        // inside StartRoutine.
        EXPECT_EQ(waiter.resumed, end == End::AlreadyOver);
        if (end == End::Kill) {
            world.Step(0.25f);
            waiter.awaited.Kill();
            // The kill ends the wait, and the routine has gone on by the end of the next step.
            world.Step(0.25f);
            EXPECT_TRUE(waiter.resumed);
        } else {
            Steps(2, 0.25f);
            // The tween ends in the second of these steps, yet the routine isn't resumed in that
            // same frame; it goes on in the next.
            EXPECT_EQ(waiter.resumed, end == End::AlreadyOver);
            world.Step(0.25f);
            EXPECT_TRUE(waiter.resumed);
        }
        world.Destroy(waiter.GetGameObject());
        world.Step(0.0f);
    }
}

// ---- start values, hops and rounding ------------------------------------------------------

// Played back into its delay, a tween shows its start again (whatever was written over it
// meanwhile), from the very end of the delay too.
TEST_F(ControlTest, PlayingBackIntoTheDelayShowsTheStart) {
    for (const float from : {0.0f, 0.25f}) {
        SCOPED_TRACE(from);
        float value = -1.0f;
        Tween t = runner.Float(2.0f, 4.0f, 1.0f, [&](float v) { value = v; })
                      .SetEase(Ease::Linear)
                      .SetDelay(0.5f)
                      .SetAutoKill(false);
        // Goto counts from the end of the delay, so 0 is that end and 0.25 lies within the play.
        // Going back 0.3 s leads to -0.3 or -0.05, both inside the delay of 0.5 s.
        t.Goto(from, true);
        // Writes over the shown value, so that only a fresh write of the start can pass the check.
        value = -1.0f;
        t.Flip();
        world.Step(0.3f);
        EXPECT_EQ(value, 2.0f);
    }
}

TEST_F(ControlTest, ADelayedTweenReadsItsStartWhenItsDelayEnds) {
    Transform& t = world.CreateObject("o").GetTransform();
    float source = 1.0f;
    float seen = -1.0f;
    runner.LocalMove(t, {10, 0, 0}, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f);
    runner.Float([&] { return source; }, [&](float v) { seen = v; }, 10.0f, 1.0f)
        .SetEase(Ease::Linear)
        .SetDelay(0.5f);
    world.Step(0.25f);
    t.SetLocalPosition({6, 0, 0});
    source = 6.0f;
    // At 0.75 s both tweens are a quarter of the way. From the 6 set during the delay that is 6 +
    // 0.25 * 4 = 7; a start read when the source was made, at 1, would show 3.25.
    Steps(2, 0.25f);
    EXPECT_FLOAT_EQ(t.LocalPosition().x, 7.0f);
    EXPECT_FLOAT_EQ(seen, 7.0f);
}

TEST_F(ControlTest, AJumpOfFewerThanOneHopMakesOne) {
    struct Case {
        int hops;
        // height at the middle of the jump: a peak for one hop, ground between two
        float middle;
    };
    // Hop counts of 0 and -3 behave as 1: the middle of the jump is the peak of 2. With two hops
    // the middle is the landing between them, at height 0.
    for (const Case c : {Case{0, 2.0f}, Case{-3, 2.0f}, Case{1, 2.0f}, Case{2, 0.0f}}) {
        SCOPED_TRACE(c.hops);
        Transform& t = world.CreateObject("o").GetTransform();
        runner.LocalJump(t, {4, 0, 0}, 2.0f, c.hops, 1.0f).SetEase(Ease::Linear);
        Steps(2, 0.25f);
        EXPECT_NEAR(t.LocalPosition().y, c.middle, 1e-5f);
        EXPECT_FLOAT_EQ(t.LocalPosition().x, 2.0f);
        Steps(2, 0.25f);
        EXPECT_EQ(t.LocalPosition(), Vector3(4, 0, 0));
    }
}

TEST_F(ControlTest, AnIntegerTweenRoundsHalfAwayFromZero) {
    struct Case {
        int end;
        float at;
        int shown;
    };
    // The raw values are 1.5, -1.5, 0.75, 0.5 and 0.4. The halves go away from 0, to 2, -2 and 1,
    // while 0.4 falls to 0.
    const Case cases[] = {
        {3, 0.5f, 2}, {-3, 0.5f, -2}, {3, 0.25f, 1}, {10, 0.05f, 1}, {10, 0.04f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.end) + " at " + std::to_string(c.at));
        int shown = 99;
        runner.Int([] { return 0; }, [&](int v) { shown = v; }, c.end, 1.0f).SetEase(Ease::Linear);
        // Updating the runner directly hands it the time as it is, without the world's longest
        // frame cutting it short.
        runner.Update(c.at, c.at);
        EXPECT_EQ(shown, c.shown);
        // The tween still has time to run and writes to this round's `shown`, so it has to go
        // before the round ends.
        runner.KillAll();
    }
}

// ---- allocation ---------------------------------------------------------------------------

TEST_F(ControlTest, SequencesAndLoopsStepAndAreMadeAgainWithoutAllocating) {
    if (!testing::kCountsAllocations)
        GTEST_SKIP() << "allocations are not counted under the sanitizer";
    // The reward flight's captures: a world, three references and an asset handle.
    struct Flight {
        World* world;
        Ref<GameObject> a, b, c;
        std::shared_ptr<int> settings;
        void operator()() const {}
    };
    // A capture of this size has to fit into the callback's own storage; if it didn't, making a
    // sequence would need the heap.
    static_assert(TweenCallback<void()>::kFitsInline<Flight>);

    Transform& t = world.CreateObject("o").GetTransform();
    std::vector<float> values(200);
    // One sequence is 0.6 s long: a ramp of 0.5 s with a shorter move beside it, then an interval
    // of 0.1 s and the callback. The ramp captures `values` by reference and its index, so the
    // vector keeps its size from here on.
    auto make = [&](std::size_t i) {
        Sequence s = runner.MakeSequence();
        s.Append(runner.Float(0.0f, 1.0f, 0.5f, [&values, i](float v) { values[i] = v; }))
            .Join(runner.LocalMove(t, {1, 0, 0}, 0.25f))
            .AppendInterval(0.1f)
            .AppendCallback(Flight{&world, {}, {}, {}, nullptr});
        return s;
    };
    for (std::size_t i = 0; i < values.size(); ++i)
        make(i).SetLoops(kEndlessLoops, i % 2 ? LoopType::Yoyo : LoopType::Restart);
    // Lets the runner take what memory it needs for its first frames before counting begins. The
    // 60 counted frames are 1 s, so each of the 200 sequences passes the end of a loop while
    // allocations are counted.
    Steps(10);
    long before = testing::AllocationCount();
    Steps(60);
    EXPECT_EQ(testing::AllocationCount() - before, 0);

    // Made and played out again and again: the pool serves them all.
    for (int round = 0; round < 3; ++round) {
        // These sequences don't loop and are over within the 60 frames, so their records return to
        // the pool for the next round. The round counted below makes just as many and must find
        // what it needs there.
        for (std::size_t i = 0; i < 20; ++i) make(i);
        Steps(60);
    }
    before = testing::AllocationCount();
    for (std::size_t i = 0; i < 20; ++i) make(i);
    Steps(60);
    EXPECT_EQ(testing::AllocationCount() - before, 0);
}

}  // namespace
}  // namespace duorun
