/*
 * Checks the core of the tween runner: exact end values, callback order, killing, re-targeting,
 * delays, time scale, handles, pooling, and the ease functions on their own. The fixture holds a
 * world and the runner that belongs to it; a test makes tweens through the runner, and stepping
 * the world advances them and writes their values through setters into locals or transforms. Exact
 * comparisons are used where a tween must land on its end value, tolerances where a value part-way
 * is computed. The ease tests at the end need no world and call EaseValue directly.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "host/core/behaviour.h"
#include "host/core/game_object.h"
#include "host/core/transform.h"
#include "host/core/world.h"
#include "host/tween/runner.h"
#include "host/ui/rect_transform.h"
#include "support/allocation_counter.h"

namespace duorun {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

class TweenTest : public ::testing::Test {
protected:
    // Declared before `runner`, which is initialized from it; members are built in the order of
    // their declaration.
    World world;
    TweenRunner& runner = world.Get<TweenRunner>();

    void Steps(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) world.Step(dt);
    }
    // Steps whole frames until `seconds` have passed (plus one frame for rounding).
    void Run(float seconds, float dt = kFrame) { Steps(static_cast<int>(seconds / dt) + 2, dt); }
};

TEST_F(TweenTest, EveryEaseEndsExactlyOnTheEndValue) {
    for (int e = 0; e < static_cast<int>(Ease::Count); ++e) {
        // Starts outside the tween's range, so a tween that never wrote would be noticed.
        float value = -1.0f;
        bool finite = true;
        runner
            .Float(0.0f, 0.3f, 0.7f,
                   [&](float v) {
                       // A single infinite or NaN value on the way is remembered, even if a later
                       // frame writes a good one over it.
                       value = v;
                       finite = finite && std::isfinite(v);
                   })
            .SetEase(static_cast<Ease>(e));
        // Run cuts seconds / dt down to a whole number and adds 2. For 0.7 s that is about 42
        // frames and a little more, so the tween is over whichever way the division rounds.
        Run(0.7f);
        // Compared without tolerance: neither 0.3 nor 0.7 is exact in binary, so an end worked out
        // from start, change and elapsed share could miss by a rounding error.
        EXPECT_EQ(value, 0.3f) << EaseName(static_cast<Ease>(e));
        EXPECT_TRUE(finite) << EaseName(static_cast<Ease>(e));
    }
    // Tweens that complete are dropped by default, so none may be left over.
    EXPECT_EQ(runner.ActiveCount(), 0u);
}

TEST_F(TweenTest, ShapedTweensLandExactly) {
    GameObject& o = world.CreateObject("o");
    Transform& t = o.GetTransform();
    // The tweens on this transform run one after the other, and each starts from where the one
    // before it ended.
    t.SetLocalPosition({1, 2, 3});
    runner.LocalMove(t, {4.25f, -1.5f, 7}, 0.33f);
    Run(0.33f);
    EXPECT_EQ(t.LocalPosition(), Vector3(4.25f, -1.5f, 7));

    // Two hops of height 3 must still land on the target's own height of 0.5.
    runner.LocalJump(t, {0, 0.5f, 2}, 3.0f, 2, 0.41f);
    Run(0.41f);
    EXPECT_EQ(t.LocalPosition(), Vector3(0, 0.5f, 2));

    t.SetLocalScale({1, 2, 1});
    // The single number is the target for each axis, also for y, which starts at 2 and not at 1.
    runner.Scale(t, 1.7f, 0.29f);
    Run(0.29f);
    EXPECT_EQ(t.LocalScale(), Vector3(1.7f, 1.7f, 1.7f));

    // A punch has no target of its own: it has to come back to the scale it found, to the last
    // bit.
    runner.PunchScale(t, {0.1f, 0.1f, 0.1f}, 0.37f, 6, 1.0f);
    Run(0.37f);
    EXPECT_EQ(t.LocalScale(), Vector3(1.7f, 1.7f, 1.7f));

    int shown = 0;
    // Reads its start through the first function, here 0, and counts up from there.
    runner.Int([&] { return shown; }, [&](int v) { shown = v; }, 17, 0.31f);
    Run(0.31f);
    EXPECT_EQ(shown, 17);

    GameObject& ui = world.CreateObject("ui");
    auto& rect = ui.AddComponent<RectTransform>();
    rect.SetAnchoredPosition({10, 10});
    runner.AnchorPos(rect, {-3.5f, 250}, 0.43f);
    Run(0.43f);
    EXPECT_EQ(rect.AnchoredPosition(), Vector2(-3.5f, 250));
}

TEST_F(TweenTest, JumpRisesByItsPowerBetweenHops) {
    Transform& t = world.CreateObject("o").GetTransform();
    float peak = 0.0f;
    // The target equals the start, so only the height changes. OnUpdate runs after the frame's
    // value is written, which lets it sample the position just set.
    runner.LocalJump(t, {0, 0, 0}, 2.0f, 1, 1.0f).SetEase(Ease::Linear).OnUpdate([&] {
        peak = std::max(peak, t.LocalPosition().y);
    });
    Steps(100, 0.01f);
    // With one hop the top is at half time, about the 50th of the 100 steps; the tolerance allows
    // for a sample that falls slightly beside it.
    EXPECT_NEAR(peak, 2.0f, 1e-3f);
    EXPECT_EQ(t.LocalPosition().y, 0.0f);
}

TEST_F(TweenTest, PunchSwingsWithinItsStrengthAndDiesAway) {
    Transform& t = world.CreateObject("o").GetTransform();
    float high = 1.0f;
    float low = 1.0f;
    runner.PunchScale(t, {0.5f, 0.5f, 0.5f}, 1.0f, 4, 0.5f).SetEase(Ease::Linear).OnUpdate([&] {
        high = std::max(high, t.LocalScale().x);
        low = std::min(low, t.LocalScale().x);
    });
    Steps(100, 0.01f);
    // Above 1.3 shows that the punch really swings; the limit is the start plus the strength, 1 +
    // 0.5.
    EXPECT_GT(high, 1.3f);
    EXPECT_LE(high, 1.5f);
    // Elasticity 0.5: the swings below the start reach at most half as far.
    EXPECT_LT(low, 1.0f);
    // Below the start the strength is scaled by the elasticity: 0.5 * 0.5 = 0.25, so the scale
    // never goes under 0.75.
    EXPECT_GE(low, 1.0f - 0.25f);
}

TEST_F(TweenTest, UpdateAndCompletionCallbacksRunInOrderAndCompletionOnce) {
    std::vector<std::string> log;
    runner.Float(0.0f, 1.0f, 0.05f, [&](float v) { log.push_back("set " + std::to_string(v)); })
        .SetEase(Ease::Linear)
        .OnUpdate([&] { log.push_back("update"); })
        .OnComplete([&] { log.push_back("complete"); });
    // A tween of 0.05 s takes three steps of 0.02 s. Each logs a set and an update, and the third
    // adds the completion: 7 entries. The other seven steps must add nothing.
    Steps(10, 0.02f);
    ASSERT_EQ(log.size(), 7u);
    // The last step would reach 0.06 s, but the value stops at the end, and it is written before
    // the update and the completion are reported.
    EXPECT_EQ(log[4], "set 1.000000");
    EXPECT_EQ(log[5], "update");
    EXPECT_EQ(log[6], "complete");
}

TEST_F(TweenTest, KillWithoutCompletingKeepsTheShownValue) {
    float value = 0.0f;
    int completions = 0;
    Tween tween = runner.Float(0.0f, 10.0f, 1.0f, [&](float v) { value = v; })
                      .SetEase(Ease::Linear)
                      .OnComplete([&] { ++completions; });
    Steps(1, 0.25f);
    // Without an argument, Kill neither jumps to the end nor completes: the value stays at 2.5, a
    // quarter of 10.
    tween.Kill();
    Steps(10, 0.25f);
    EXPECT_FLOAT_EQ(value, 2.5f);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(tween.IsActive());
}

TEST_F(TweenTest, KillWithCompletingJumpsToTheEndOnce) {
    float value = 0.0f;
    int completions = 0;
    Tween tween = runner.Float(0.0f, 10.0f, 1.0f, [&](float v) { value = v; }).OnComplete([&] {
        ++completions;
    });
    Steps(1, 0.25f);
    tween.Kill(true);
    // The tween is over after the first call, so the second must not report another completion.
    tween.Kill(true);
    Steps(10, 0.25f);
    EXPECT_EQ(value, 10.0f);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, KillingAKeptCompletedTweenDoesNotCompleteAgain) {
    int completions = 0;
    Tween tween = runner.Float(0.0f, 1.0f, 0.1f, [](float) {}).SetAutoKill(false).OnComplete([&] {
        ++completions;
    });
    Steps(10);
    EXPECT_TRUE(tween.IsComplete());
    // The tween has completed but is still kept. Kill(true) would normally complete it first; here
    // it may only remove it, and the count stays at 1.
    tween.Kill(true);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(tween.IsActive());
}

TEST_F(TweenTest, RetargetContinuesFromTheShownValue) {
    // A count from 10 to 15, re-targeted to 20 part-way from whatever it shows.
    int shown = 10;
    std::vector<int> seen;
    int completions = 0;
    Tween tween = runner
                      .Int([&] { return shown; },
                           [&](int v) {
                               shown = v;
                               seen.push_back(v);
                           },
                           15, 0.3f)
                      .SetAutoKill(false)
                      .OnComplete([&] { ++completions; });
    // Six frames are 0.1 s, a third of the way. Under the default ease that is about 0.56 of the
    // change, so the count stands between 10 and 15.
    Steps(6);
    const int atRetarget = shown;
    EXPECT_GT(atRetarget, 10);
    EXPECT_LT(atRetarget, 15);
    // Only values written after the change of target matter to the checks below.
    seen.clear();
    // Sets a new start, end and duration and takes the elapsed time back to 0, while the setter
    // and the callbacks stay as they are.
    tween.ChangeValues(atRetarget, 20, 0.3f);
    EXPECT_FLOAT_EQ(tween.Elapsed(), 0.0f);
    Run(0.3f);
    ASSERT_FALSE(seen.empty());
    // The count may not fall below the number shown at the change, nor ever step back. A tween
    // that began again from its old start of 10 would fail here.
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_GE(seen[i], atRetarget);
        if (i > 0) {
            EXPECT_GE(seen[i], seen[i - 1]);
        }
    }
    EXPECT_EQ(shown, 20);
    // The first stretch was cut off before its end, so the completion counted is that of the
    // second one.
    EXPECT_EQ(completions, 1);
    // Kept for reuse: a completed tween plays again when re-targeted.
    EXPECT_TRUE(tween.IsComplete());
    tween.ChangeValues(20, 25, 0.1f);
    EXPECT_TRUE(tween.IsPlaying());
    Run(0.1f);
    EXPECT_EQ(shown, 25);
    EXPECT_EQ(completions, 2);
}

TEST_F(TweenTest, TweenOnADestroyedObjectDiesWithoutCompleting) {
    GameObject& o = world.CreateObject("o");
    int completions = 0;
    // Tied to the object through its transform, while the float tween below knows the object only
    // through BindTo. Both have to end with it.
    Tween move =
        runner.LocalMove(o.GetTransform(), {5, 0, 0}, 1.0f).OnComplete([&] { ++completions; });
    float value = 0.0f;
    Tween bound =
        runner.Float(0.0f, 1.0f, 1.0f, [&](float v) { value = v; }).BindTo(&o).OnComplete([&] {
            ++completions;
        });
    Steps(3);
    world.Destroy(o);
    Steps(1);
    // Taken after the step that follows the destruction; from here on the setter must not be
    // called with anything new.
    const float lastValue = value;
    Run(1.0f);
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(bound.IsActive());
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(value, lastValue);
    EXPECT_EQ(runner.ActiveCount(), 0u);
}

TEST_F(TweenTest, TimeScaleZeroFreezesScaledTweensButNotUnscaledOnes) {
    float scaled = 0.0f;
    float unscaled = 0.0f;
    int calls = 0;
    runner.Float(0.0f, 1.0f, 0.5f, [&](float v) { scaled = v; }).SetEase(Ease::Linear);
    runner.Float(0.0f, 1.0f, 0.5f, [&](float v) { unscaled = v; })
        .SetEase(Ease::Linear)
        .SetIgnoreTimeScale();
    Tween delayed = runner.DelayedCall(0.2f, [&] { ++calls; });
    // 0.15 s: the delayed call has 0.05 s still to wait and the two ramps are part of the way
    // along.
    Steps(3, 0.05f);
    world.GetTime().SetTimeScale(0.0f);
    const float frozen = scaled;
    // One second of real time at scale 0 is enough for the unscaled ramp to finish, while the
    // other ramp and the delayed call keep their time.
    Steps(20, 0.05f);
    EXPECT_EQ(scaled, frozen);
    EXPECT_EQ(unscaled, 1.0f);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(delayed.IsActive());
    world.GetTime().SetTimeScale(1.0f);
    // With the scale back at 1, both go on from where they were held and finish.
    Steps(20, 0.05f);
    EXPECT_EQ(scaled, 1.0f);
    EXPECT_EQ(calls, 1);
}

TEST_F(TweenTest, DelayHoldsTheStartAndCountsAgainOnRestart) {
    float value = -1.0f;
    Tween tween = runner.Float(0.0f, 1.0f, 0.2f, [&](float v) { value = v; })
                      .SetEase(Ease::Linear)
                      .SetDelay(0.3f)
                      .SetAutoKill(false);
    // 0.25 s lies within the delay of 0.3 s, and the setter isn't called at all: the -1 is still
    // there.
    Steps(5, 0.05f);
    EXPECT_EQ(value, -1.0f);
    // 0.4 s is 0.1 s past the delay, half of the 0.2 s duration.
    Steps(3, 0.05f);
    EXPECT_NEAR(value, 0.5f, 1e-5f);
    Steps(4, 0.05f);
    EXPECT_EQ(value, 1.0f);
    tween.Restart();
    // Set after Restart, so that a write during the steps below would show. The delay is counted
    // again from its beginning.
    value = -1.0f;
    Steps(5, 0.05f);
    EXPECT_EQ(value, -1.0f);
}

TEST_F(TweenTest, PausedTweensHoldUntilPlayed) {
    float value = 0.0f;
    Tween tween = runner.Float(0.0f, 1.0f, 1.0f, [&](float v) { value = v; }).SetEase(Ease::Linear);
    Steps(1, 0.25f);
    tween.Pause();
    // Two seconds would be more than enough to finish; paused time must not count, so the next
    // played step leads from 0.25 to 0.5.
    Steps(8, 0.25f);
    EXPECT_FLOAT_EQ(value, 0.25f);
    tween.Play();
    Steps(1, 0.25f);
    EXPECT_FLOAT_EQ(value, 0.5f);
}

TEST_F(TweenTest, StaleHandlesNeverReachANewTweenInTheirSlot) {
    float a = 0.0f;
    float b = 0.0f;
    Tween first = runner.Float(0.0f, 1.0f, 1.0f, [&](float v) { a = v; });
    first.Kill();
    // Gives the runner a frame to release the killed tween's slot, so that the next tween takes
    // it. The ASSERT_EQ below makes sure that this happened; otherwise the rest would prove
    // nothing.
    Steps(1);
    Tween second = runner.Float(0.0f, 1.0f, 1.0f, [&](float v) { b = v; });
    ASSERT_EQ(first.Index(), second.Index());
    // Same slot, different handles: comparing them takes in more than the index.
    EXPECT_NE(first, second);
    // Calls through the old handle must do nothing. If one of them reached the slot's new tween,
    // it would be killed, paused or sent to values above 1.
    first.Kill();
    first.Pause();
    first.ChangeValues(5.0f, 6.0f, 1.0f);
    Steps(1);
    EXPECT_TRUE(second.IsPlaying());
    EXPECT_GT(b, 0.0f);
    EXPECT_LT(b, 1.0f);
    // The first tween was killed before any step, so its setter never ran.
    EXPECT_EQ(a, 0.0f);
    // A default handle refers to no tween and can be asked without harm.
    EXPECT_FALSE(Tween().IsActive());
}

TEST_F(TweenTest, CompletionMayChainANewTweenAndKillOthers) {
    // The reward flight: when the scatter move ends, a second move starts from there.
    Transform& t = world.CreateObject("icon").GetTransform();
    float other = 0.0f;
    Tween victim = runner.Float(0.0f, 1.0f, 10.0f, [&](float v) { other = v; });
    bool arrived = false;
    runner.LocalMove(t, {10, 0, 0}, 0.1f).OnComplete([&] {
        // Runs in the middle of the runner's update. Ending one tween and adding another there
        // must not disturb the update that is going on.
        victim.Kill();
        runner.LocalMove(t, {0, 0, 0}, 0.1f).OnComplete([&] { arrived = true; });
    });
    Run(0.1f);
    EXPECT_FALSE(victim.IsActive());
    Run(0.1f);
    // The icon began at the origin too, so its position alone wouldn't show that the second move
    // was played; the flag does.
    EXPECT_TRUE(arrived);
    EXPECT_EQ(t.LocalPosition(), Vector3(0, 0, 0));
}

TEST_F(TweenTest, ATweenMayKillItselfFromItsOwnCallbacks) {
    // Declared ahead of the tween, because the callback captures the handle by reference and reads
    // it only when the first step calls it, after the assignment.
    Tween self;
    int updates = 0;
    self = runner.Float(0.0f, 1.0f, 1.0f, [](float) {}).OnUpdate([&] {
        ++updates;
        self.Kill();
    });
    Steps(5);
    // The kill takes effect at once: the four later steps call no further update.
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(runner.ActiveCount(), 0u);
}

TEST_F(TweenTest, ATweenMadeBetweenFramesAdvancesByTheWholeNextFrame) {
    float value = 0.0f;
    runner.Float(0.0f, 1.0f, 1.0f, [&](float v) { value = v; }).SetEase(Ease::Linear);
    // The tween made before the step gets the full 0.25 s of it, not only a share from its
    // creation.
    world.Step(0.25f);
    EXPECT_FLOAT_EQ(value, 0.25f);
}

TEST_F(TweenTest, ATweenMadeInAnUpdateAdvancesThatFrameAndOneMadeInACallbackTheNext) {
    class Starter final : public Behaviour {
    public:
        float value = -1.0f;
        bool made = false;

    protected:
        void OnUpdate() override {
            // Makes a single tween, in the first update only.
            if (made) return;
            made = true;
            TweenRunner::Current()
                .Float(0.0f, 1.0f, 1.0f, [this](float v) { value = v; })
                .SetEase(Ease::Linear);
        }
    };
    auto& starter = world.CreateObject("starter").AddComponent<Starter>();
    float chained = -1.0f;
    // A delay of 0 fires in the first step, during the runner's update, which is where the chained
    // tween is made.
    runner.DelayedCall(0.0f, [&] {
        runner.Float(0.0f, 1.0f, 1.0f, [&](float v) { chained = v; }).SetEase(Ease::Linear);
    });
    // The behaviour's update comes before the runner's in a frame, so its tween already moves to
    // 0.25. The chained tween is added while the runner updates and waits: its setter isn't even
    // called until the next frame.
    world.Step(0.25f);
    EXPECT_FLOAT_EQ(starter.value, 0.25f);
    EXPECT_EQ(chained, -1.0f);
    world.Step(0.25f);
    EXPECT_FLOAT_EQ(starter.value, 0.5f);
    EXPECT_FLOAT_EQ(chained, 0.25f);
}

TEST_F(TweenTest, ZeroDurationCompletesAtTheFirstStep) {
    float value = 1.0f;
    int completions = 0;
    // With no time to play, the tween goes straight from its start of 1 to its end of 0, without
    // dividing by the duration.
    runner.Float([] { return 1.0f; }, [&](float v) { value = v; }, 0.0f, 0.0f).OnComplete([&] {
        ++completions;
    });
    world.Step(kFrame);
    EXPECT_EQ(value, 0.0f);
    EXPECT_EQ(completions, 1);
}

// A duration below 0 or not finite counts as 0, for a tween made so and for one re-targeted
// with a duration of 0.
TEST_F(TweenTest, ADurationBelowZeroOrNotFiniteCompletesAtTheFirstStep) {
    for (const float duration :
         {-1.0f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(duration);
        float value = 0.0f;
        int completions = 0;
        runner.Float(0.0f, 1.0f, duration, [&](float v) { value = v; }).OnComplete([&] {
            ++completions;
        });
        world.Step(kFrame);
        EXPECT_EQ(value, 1.0f);
        EXPECT_EQ(completions, 1);
    }
    Transform& t = world.CreateObject("o").GetTransform();
    Tween move = runner.LocalMove(t, {1, 0, 0}, 1.0f).SetAutoKill(false);
    world.Step(kFrame);
    // The move is one frame into its 1 s when its duration becomes 0, so the next step has to
    // finish it on the new end.
    move.ChangeValues(Vector3(0, 0, 0), Vector3(2, 0, 0), 0.0f);
    world.Step(kFrame);
    EXPECT_EQ(t.LocalPosition(), Vector3(2, 0, 0));
}

// The default ease, OutQuad, on a move: half the time takes three quarters of the way.
TEST_F(TweenTest, AMoveUnderTheDefaultEaseIsThreeQuartersThereAtHalfTime) {
    Transform& t = world.CreateObject("o").GetTransform();
    runner.LocalMove(t, {4, 0, 0}, 1.0f);
    // OutQuad at half time is 1 - 0.5 * 0.5 = 0.75, and 0.75 * 4 = 3.
    Steps(2, 0.25f);
    EXPECT_NEAR(t.LocalPosition().x, 3.0f, 1e-5f);
    Transform& sought = world.CreateObject("sought").GetTransform();
    // Goto writes the position at once and goes through the same ease as stepping does; no step is
    // needed before the check.
    runner.LocalMove(sought, {4, 0, 0}, 1.0f).Goto(0.5f);
    EXPECT_NEAR(sought.LocalPosition().x, 3.0f, 1e-5f) << "a seek too";
}

// What a tween's callbacks hold (here a shared count) is let go once the tween is killed.
TEST_F(TweenTest, AKilledTweenLetsGoOfWhatItsCallbacksHold) {
    // The use count tells how many owners there are: 1 means that only this test still holds the
    // number, and each callback that captured it adds to that.
    auto held = std::make_shared<int>(0);
    float value = 0.0f;
    Tween tween = runner.Float(0.0f, 1.0f, 1.0f, [&value](float v) { value = v; })
                      .SetEase([held](float x) { return x; })
                      .OnStart([held] {})
                      .OnUpdate([held] {})
                      .OnStepComplete([held] {})
                      .OnComplete([held] {})
                      .OnKill([held] {});
    world.Step(kFrame);
    EXPECT_GT(held.use_count(), 1);
    tween.Kill();
    // The captures are checked after a further step, which gives the runner a frame to clear the
    // killed record.
    world.Step(kFrame);
    EXPECT_EQ(held.use_count(), 1);
    // an item's, when its sequence is killed
    float itemValue = 0.0f;
    Sequence s = runner.MakeSequence();
    s.Append(
        runner.Float(0.0f, 1.0f, 1.0f, [&itemValue](float v) { itemValue = v; }).OnKill([held] {}));
    world.Step(kFrame);
    EXPECT_GT(held.use_count(), 1);
    // Only the sequence is killed here. Its item has to go with it, along with what the item's
    // callback holds.
    s.Kill();
    world.Step(kFrame);
    EXPECT_EQ(held.use_count(), 1);
}

TEST_F(TweenTest, KillTweensOfAnObjectTakesItsTransformTweens) {
    GameObject& o = world.CreateObject("o");
    GameObject& other = world.CreateObject("other");
    runner.LocalMove(o.GetTransform(), {1, 0, 0}, 1.0f);
    runner.Scale(o.GetTransform(), 2.0f, 1.0f);
    runner.Scale(other.GetTransform(), 2.0f, 1.0f);
    // The return value is the number of tweens killed, here the move and the scale of `o`; the
    // scale on the other object plays on.
    EXPECT_EQ(runner.KillTweensOf(o), 2);
    EXPECT_EQ(runner.ActiveCount(), 1u);
}

// A pool kills the tweens of every copy it takes back: with many copies in flight at once, a
// kill that walked every record would cost the square of their number. Killing each tree
// looks at its own records only, and takes exactly its own tweens (bound ones too), sequences
// whole.
TEST_F(TweenTest, KillingTheTweensOfATreeLooksOnlyAtThatTree) {
    constexpr int kTrees = 2000;
    std::vector<GameObject*> roots;
    for (int i = 0; i < kTrees; ++i) {
        GameObject& root = world.CreateObject("icon");
        GameObject& child = root.CreateChild("art");
        // One tween sits on the child's transform and one is bound to the root, so a kill has to
        // cover the objects below the root as well as the root itself.
        runner.LocalMove(child.GetTransform(), {1, 0, 0}, 5.0f);
        runner.Float(0.0f, 1.0f, 5.0f, [](float) {}).BindTo(&root);
        roots.push_back(&root);
    }
    GameObject& bystander = world.CreateObject("bystander");
    Sequence sequence = runner.MakeSequence();
    sequence.Append(runner.Scale(bystander.GetTransform(), 2.0f, 5.0f));
    Steps(1);
    // Two tweens for each tree and one for the sequence, whose item isn't counted separately.
    ASSERT_EQ(runner.ActiveCount(), 2u * kTrees + 1);
    const std::uint64_t before = runner.TreeKillLookups();
    // out of order, as copies come back
    for (int i = 0; i < kTrees; ++i) {
        // 7919 shares no factor with 2000, so the products modulo 2000 hit each index exactly
        // once, in a scattered order: 0, 1919, 1838 and so on.
        const int k = (i * 7919) % kTrees;
        EXPECT_EQ(runner.KillTweensOfTree(*roots[static_cast<std::size_t>(k)]), 2) << k;
    }
    // Counts the records the kills have looked at: two for each tree, 4000 together. A walk over
    // the whole pool would look at thousands for a single tree.
    EXPECT_EQ(runner.TreeKillLookups() - before, 2u * kTrees);
    EXPECT_EQ(runner.ActiveCount(), 1u) << "the bystander's sequence plays on";
    // The tween on the bystander is an item of the sequence; killing it ends the sequence, which
    // counts as one.
    EXPECT_EQ(runner.KillTweensOfTree(bystander), 1) << "a sequence goes whole";
    EXPECT_EQ(runner.ActiveCount(), 0u);
}

TEST_F(TweenTest, SteadyStateSteppingAllocatesNothing) {
    if (!testing::kCountsAllocations)
        GTEST_SKIP() << "allocations are not counted under the sanitizer";
    // Sized once, before the setters take a reference to it.
    std::vector<float> values(500);
    for (std::size_t i = 0; i < values.size(); ++i)
        runner.Float(0.0f, 1.0f, 100.0f, [&values, i](float v) { values[i] = v; });
    // The tweens last 100 s, so none ends while counting. The first frames run beforehand, so that
    // work done only once isn't counted.
    Steps(3);
    const long before = testing::AllocationCount();
    // Updates the runner alone, which keeps the rest of the world's frame out of the count.
    for (int i = 0; i < 50; ++i) runner.Update(kFrame, kFrame);
    EXPECT_EQ(testing::AllocationCount() - before, 0);
    // The counter does count.
    int* volatile probe = new int(1);
    // The pointer is volatile so that the compiler doesn't drop the new and the delete as a pair
    // without effect.
    delete probe;
    // The new counts as one and the delete as none. If the counter stood still, the check for 0
    // above would pass for the wrong reason.
    EXPECT_EQ(testing::AllocationCount() - before, 1);
}

TEST_F(TweenTest, KilledRecordsAreReused) {
    for (int round = 0; round < 5; ++round) {
        for (int i = 0; i < 100; ++i) runner.DelayedCall(0.01f, [] {});
        // The calls are due after 0.01 s, within the first frame of about 0.017 s; the second
        // frame leaves time for their records to be released.
        Steps(2);
    }
    EXPECT_EQ(runner.ActiveCount(), 0u);
    // 500 calls are made in rounds of 100, so a pool that reuses its records never needs more than
    // 100.
    EXPECT_LE(runner.PoolSize(), 100u);
}

TEST(Ease, EveryCurveRunsFromZeroToOneAndTheDefaultIsDocumented) {
    for (int e = 0; e < static_cast<int>(Ease::Count); ++e) {
        const auto ease = static_cast<Ease>(e);
        EXPECT_EQ(EaseValue(ease, 0.0f), 0.0f) << EaseName(ease);
        EXPECT_EQ(EaseValue(ease, 1.0f), 1.0f) << EaseName(ease);
        // Times outside 0 to 1 are held to the ends: -3 counts as 0 and 7 as 1.
        EXPECT_EQ(EaseValue(ease, -3.0f), 0.0f) << EaseName(ease);
        EXPECT_EQ(EaseValue(ease, 7.0f), 1.0f) << EaseName(ease);
        EXPECT_FALSE(EaseName(ease).empty());
    }
    EXPECT_EQ(EaseValue(Ease::Linear, 0.25f), 0.25f);
    EXPECT_EQ(EaseValue(Ease::InQuad, 0.5f), 0.25f);
    EXPECT_EQ(EaseValue(Ease::OutQuad, 0.5f), 0.75f);
    EXPECT_EQ(kDefaultEase, Ease::OutQuad);
    // Count is the number of eases and no ease itself; passed as one, it falls back to the default
    // curve.
    EXPECT_EQ(EaseValue(Ease::Count, 0.5f), EaseValue(kDefaultEase, 0.5f));
    // NaN fails each comparison, so a plain clamp could let it through; it has to count as the
    // start.
    EXPECT_EQ(EaseValue(Ease::Linear, std::nanf("")), 0.0f);
}

// Each curve at a point of each of its pieces (both halves of the InOut forms, the four arcs of
// the bounce), against the reference values of the standard curves.
TEST(Ease, EveryCurveHasItsReferenceShape) {
    // 0.2 and 0.45 fall into the first half of the InOut forms, 0.8 and 0.95 into the second.
    // OutBounce changes arcs at about 0.364, 0.727 and 0.909, so each point lies in a different
    // one.
    constexpr std::array<float, 4> kAt{0.2f, 0.45f, 0.8f, 0.95f};
    const std::vector<std::pair<Ease, std::array<float, 4>>> cases{
        {Ease::InSine, {0.048943f, 0.239594f, 0.690983f, 0.921541f}},
        {Ease::OutSine, {0.309017f, 0.649448f, 0.951057f, 0.996917f}},
        {Ease::InOutSine, {0.095492f, 0.421783f, 0.904508f, 0.993844f}},
        {Ease::InQuad, {0.040000f, 0.202500f, 0.640000f, 0.902500f}},
        {Ease::OutQuad, {0.360000f, 0.697500f, 0.960000f, 0.997500f}},
        {Ease::InOutQuad, {0.080000f, 0.405000f, 0.920000f, 0.995000f}},
        {Ease::InCubic, {0.008000f, 0.091125f, 0.512000f, 0.857375f}},
        {Ease::OutCubic, {0.488000f, 0.833625f, 0.992000f, 0.999875f}},
        {Ease::InOutCubic, {0.032000f, 0.364500f, 0.968000f, 0.999500f}},
        {Ease::InQuart, {0.001600f, 0.041006f, 0.409600f, 0.814506f}},
        {Ease::OutQuart, {0.590400f, 0.908494f, 0.998400f, 0.999994f}},
        {Ease::InOutQuart, {0.012800f, 0.328050f, 0.987200f, 0.999950f}},
        {Ease::InQuint, {0.000320f, 0.018453f, 0.327680f, 0.773781f}},
        {Ease::OutQuint, {0.672320f, 0.949672f, 0.999680f, 1.000000f}},
        {Ease::InOutQuint, {0.005120f, 0.295245f, 0.994880f, 0.999995f}},
        {Ease::InExpo, {0.003906f, 0.022097f, 0.250000f, 0.707107f}},
        {Ease::OutExpo, {0.750000f, 0.955806f, 0.996094f, 0.998619f}},
        {Ease::InOutExpo, {0.007812f, 0.250000f, 0.992188f, 0.999023f}},
        {Ease::InCirc, {0.020204f, 0.106971f, 0.400000f, 0.687750f}},
        {Ease::OutCirc, {0.600000f, 0.835165f, 0.979796f, 0.998749f}},
        {Ease::InOutCirc, {0.041742f, 0.282055f, 0.958258f, 0.997494f}},
        {Ease::InBack, {-0.046451f, -0.098388f, 0.294198f, 0.780591f}},
        {Ease::OutBack, {0.705802f, 1.065253f, 1.046451f, 1.003916f}},
        {Ease::InOutBack, {-0.092556f, 0.259406f, 1.092556f, 1.011177f}},
        {Ease::InElastic, {-0.001953f, 0.011049f, -0.125000f, 0.353553f}},
        {Ease::OutElastic, {1.125000f, 1.044194f, 1.001953f, 0.999309f}},
        {Ease::InOutElastic, {-0.003906f, 0.043412f, 1.003906f, 0.999023f}},
        {Ease::InBounce, {0.060000f, 0.249844f, 0.697500f, 0.981094f}},
        {Ease::OutBounce, {0.302500f, 0.818906f, 0.940000f, 0.984531f}},
        {Ease::InOutBounce, {0.113750f, 0.462188f, 0.886250f, 0.994062f}},
    };
    // Linear is the one ease without a row, hence the + 1. An ease added to the enum without a row
    // here makes this fail.
    ASSERT_EQ(cases.size() + 1, static_cast<std::size_t>(Ease::Count));
    for (const auto& [ease, values] : cases)
        for (std::size_t i = 0; i < kAt.size(); ++i)
            EXPECT_NEAR(EaseValue(ease, kAt[i]), values[i], 2e-5f)
                << EaseName(ease) << " at " << kAt[i];
}

// An overshoot of 3 and an amplitude of 2 (period 0.3, 0.45 for InOutElastic) shape the curves
// as the standard formulas do; the plain overshoot is the plain Back curve.
TEST(Ease, OvershootAndAmplitudeShapeTheCurve) {
    constexpr std::array<float, 4> kAt{0.2f, 0.45f, 0.8f, 0.95f};
    // A row holds the ease, its overshoot or amplitude, its period and the values at the four
    // points. InBack with an overshoot of 3 at 0.2 is 0.2 * 0.2 * (4 * 0.2 - 3) = -0.088.
    const std::vector<std::tuple<Ease, float, float, std::array<float, 4>>> cases{
        {Ease::InBack, 3.0f, 0.0f, {-0.088000f, -0.243000f, 0.128000f, 0.722000f}},
        {Ease::OutBack, 3.0f, 0.0f, {0.872000f, 1.242000f, 1.088000f, 1.007000f}},
        {Ease::InOutBack, 3.0f, 0.0f, {-0.187600f, 0.179212f, 1.187600f, 1.020088f}},
        {Ease::InElastic, 2.0f, 0.3f, {-0.007812f, -0.022097f, -0.500000f, 1.414214f}},
        {Ease::OutElastic, 2.0f, 0.3f, {0.750000f, 1.044194f, 0.996094f, 1.001381f}},
        {Ease::InOutElastic, 2.0f, 0.45f, {0.007813f, 0.469846f, 1.015625f, 0.999023f}},
    };
    for (const auto& [ease, shape, period, values] : cases)
        for (std::size_t i = 0; i < kAt.size(); ++i) {
            EXPECT_NEAR(EaseValue(ease, kAt[i], shape, period), values[i], 2e-5f)
                << EaseName(ease) << " at " << kAt[i];
            // In this table a period of 0 marks the Back rows, which take an overshoot only. The
            // elastic rows carry a period and skip this check.
            if (period == 0.0f) {
                EXPECT_NEAR(EaseValue(ease, kAt[i], kBackOvershoot, 0.0f), EaseValue(ease, kAt[i]),
                            1e-6f)
                    << EaseName(ease) << " at " << kAt[i];
            }
        }
}

}  // namespace
}  // namespace duorun
