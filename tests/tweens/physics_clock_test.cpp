// Tweens on the physics clock: they advance in the fixed physics steps, by the fixed step,
// so what they move is where the steps' contacts see it, whatever the frame rate.
#include <gtest/gtest.h>

#include "host/core/world.h"
#include "host/tween/runner.h"

namespace duorun {
namespace {

TEST(PhysicsClockTweens, AdvanceByTheFixedStepsOfEachFrameNotByTheFrame) {
    struct Case {
        float frame;
        int frames;
        // physics steps of 0.02 s those frames run
        int steps;
    };
    const Case cases[] = {{0.1f, 1, 5}, {0.01f, 1, 0}, {0.01f, 2, 1}, {1.0f / 3.0f, 1, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.frames) + " frames of " + std::to_string(c.frame));
        World world;
        float physics = -1.0f;
        float frame = -1.0f;
        TweenRunner& runner = world.Get<TweenRunner>();
        Tween onSteps =
            runner.Float(0.0f, 10.0f, 10.0f, [&](float v) { physics = v; }).SetPhysicsClock();
        onSteps.SetEase(Ease::Linear);
        runner.Float(0.0f, 10.0f, 10.0f, [&](float v) { frame = v; }).SetEase(Ease::Linear);
        for (int i = 0; i < c.frames; ++i) world.Step(c.frame);
        EXPECT_NEAR(onSteps.Elapsed(), 0.02f * static_cast<float>(c.steps), 1e-5);
        if (c.steps > 0) {
            EXPECT_NEAR(physics, 0.02f * static_cast<float>(c.steps), 1e-4);
        }
        EXPECT_NEAR(frame, c.frame * static_cast<float>(c.frames), 1e-4) << "the frame clock";
    }
}

}  // namespace
}  // namespace duorun
