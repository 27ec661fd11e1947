#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "host/core/behaviour.h"
#include "host/core/random.h"
#include "host/core/world.h"

namespace duorun {
namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Counts physics steps, the work that an overlong frame would multiply.
class StepCounter : public Behaviour {
public:
    int steps = 0;

protected:
    void OnPhysicsStep() override { ++steps; }
};

TEST(TimeScale, RefusesWhatIsNotAScaleAndClampsToItsRange) {
    struct Case {
        float asked;
        float kept;
    };
    // Negative and non-finite values are refused and leave the 2 set before; a finite value that
    // is too large is clamped instead.
    const Case cases[] = {{0.5f, 0.5f},
                          {0.0f, 0.0f},
                          {-1.0f, 2.0f},
                          {kNaN, 2.0f},
                          {kInfinity, 2.0f},
                          {-kInfinity, 2.0f},
                          {1e9f, Time::kMaximumTimeScale}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.asked));
        Time time;
        // Set first so that a refused value is seen to keep the previous scale.
        time.SetTimeScale(2.0f);
        time.SetTimeScale(c.asked);
        EXPECT_EQ(time.TimeScale(), c.kept);
    }
}

// The frame time is scaled, then cut to the longest frame, so a high scale cannot run more
// physics steps in a frame than the longest frame holds.
TEST(TimeScale, TheLongestFrameIsAppliedAfterScaling) {
    struct Case {
        float scale;
        float frame;
        float scaled;
    };
    // 100 x 1/60 is about 1.67 s and is cut to 1/3 s, while 4 x 0.05 = 0.2 s passes uncut.
    const Case cases[] = {{1.0f, 1.0f, 1.0f / 3.0f},
                          {0.5f, 0.1f, 0.05f},
                          {100.0f, 1.0f / 60.0f, 1.0f / 3.0f},
                          {4.0f, 0.05f, 0.2f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.scale) + " x " + std::to_string(c.frame));
        World world;
        StepCounter& counter = world.CreateObject("c").AddComponent<StepCounter>();
        // A step of no length starts the counter before the measured frame.
        world.Step(0.0f);
        world.GetTime().SetTimeScale(c.scale);
        world.Step(c.frame);
        EXPECT_FLOAT_EQ(world.GetTime().DeltaTime(), c.scaled);
        // The unscaled time is not cut: a frame of 1 s reads as 1 s here.
        EXPECT_FLOAT_EQ(world.GetTime().UnscaledDeltaTime(), c.frame);
        // For 1/3 s the quotient is 16.7, so at most 17 + 1 steps; the extra one allows for time
        // carried over.
        EXPECT_LE(counter.steps, static_cast<int>(std::ceil(c.scaled / 0.02f)) + 1);
    }
}

TEST(TimeScale, NoFrameTimeOrLongestFrameCanHangAStep) {
    World world;
    StepCounter& counter = world.CreateObject("c").AddComponent<StepCounter>();
    world.Step(0.0f);
    Time& time = world.GetTime();
    time.SetMaximumDeltaTime(kInfinity);
    // Neither infinity nor NaN is taken, so the longest frame is still 1/3 s.
    time.SetMaximumDeltaTime(kNaN);
    EXPECT_FLOAT_EQ(time.MaximumDeltaTime(), 1.0f / 3.0f) << "refused";
    time.SetMaximumDeltaTime(1e6f);
    EXPECT_EQ(time.MaximumDeltaTime(), Time::kMaximumFrame);
    world.Step(1e6f);
    EXPECT_LE(counter.steps, static_cast<int>(Time::kMaximumFrame / 0.02f) + 1);
    // A frame time that is no valid length counts as zero.
    for (float broken : {kInfinity, kNaN, -1.0f}) {
        world.Step(broken);
        EXPECT_EQ(time.UnscaledDeltaTime(), 0.0f);
    }
    // Had one NaN or infinity been added to the running totals, no later frame could have made
    // them finite again.
    EXPECT_TRUE(std::isfinite(time.TimeSinceStart()));
    EXPECT_TRUE(std::isfinite(time.UnscaledTimeSinceStart()));
}

// Time left over when a frame reached its bound of steps (the step was shortened after time
// had gathered) is dropped, not carried into the next frames.
TEST(TimeScale, WhatTheBoundLeavesOverIsDropped) {
    World world;
    StepCounter& counter = world.CreateObject("c").AddComponent<StepCounter>();
    Time& time = world.GetTime();
    world.Step(0.0f);
    time.SetFixedDeltaTime(0.5f);
    world.Step(0.4f);
    EXPECT_EQ(counter.steps, 0);
    time.SetFixedDeltaTime(0.01f);
    time.SetMaximumDeltaTime(0.02f);
    world.Step(0.02f);
    EXPECT_EQ(counter.steps, 3) << "ceil(0.02 / 0.01) + 1 steps at most";
    world.Step(0.01f);
    EXPECT_EQ(counter.steps, 4);
}

// Over a long run the physics steps add up to the time played: the rounding of frame times
// summed in single precision loses no step.
TEST(TimeScale, PhysicsStepsAddUpToTheTimePlayed) {
    struct Case {
        float frame;
        float step;
        int frames;
        int steps;
    };
    const Case cases[] = {
        {1.0f / 60.0f, 0.02f, 600, 500},
        {0.03f, 1.0f / 60.0f, 600, 1080},
        {0.03f, 1.0f / 30.0f, 600, 540},
        {0.1f, 0.02f, 100, 500},
    };
    for (const Case& c : cases) {
        World world;
        StepCounter& counter = world.CreateObject("c").AddComponent<StepCounter>();
        world.GetTime().SetFixedDeltaTime(c.step);
        world.Step(0.0f);
        for (int i = 0; i < c.frames; ++i) world.Step(c.frame);
        EXPECT_EQ(counter.steps, c.steps) << c.frame << " s frames, " << c.step << " s steps";
    }
}

// Draws of exactly 0 and exactly 1, from states made to give them.
TEST(RandomRange, FloatDrawsStayWithinTheirInclusiveBounds) {
    const Random::State drawsOne{{0u, 5u, 9u, 0x7FFFF0u}};
    const Random::State drawsZero{{0u, 5u, 9u, 0u}};
    {
        Random r;
        r.SetState(drawsOne);
        // Asserts that the states do give the extreme draws; otherwise the cases below would prove
        // nothing.
        ASSERT_EQ(r.Value(), 1.0f);
        r.SetState(drawsZero);
        ASSERT_EQ(r.Value(), 0.0f);
    }
    struct Case {
        float min;
        float max;
    };
    // Each of the first two runs one step past its upper bound without the clamp.
    const Case cases[] = {{-0.7f, -0.2f}, {-3.3f, 0.7f}, {2.9f, 0.9f}, {0.0f, 1.0f}, {1.1f, 0.35f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max));
        // A range may be given backwards, as in {2.9, 0.9}, so the bounds are sorted for the
        // check.
        const float lo = std::min(c.min, c.max);
        const float hi = std::max(c.min, c.max);
        for (const Random::State& state : {drawsOne, drawsZero}) {
            Random r;
            r.SetState(state);
            const float v = r.Range(c.min, c.max);
            EXPECT_GE(v, lo);
            EXPECT_LE(v, hi);
        }
        Random r;
        r.SetState(drawsOne);
        // With ordered bounds a draw of 1 must give the upper bound itself, not merely stay under
        // it.
        if (c.min <= c.max) {
            EXPECT_EQ(r.Range(c.min, c.max), c.max);
        }
    }
}

}  // namespace
}  // namespace duorun
