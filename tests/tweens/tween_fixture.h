// The smallest world for tween tests: a world, its runner, and ways to step it.
#pragma once

#include <gtest/gtest.h>

#include "host/core/world.h"
#include "host/tween/runner.h"

namespace duorun {

class TweenWorld : public ::testing::Test {
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    World world;
    TweenRunner& runner = world.Get<TweenRunner>();

    void Steps(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) world.Step(dt);
    }
    // A linear float tween from 0 to 1 over `seconds` that writes into `out`.
    Tween Ramp(float& out, float seconds) {
        return runner.Float(0.0f, 1.0f, seconds, [&out](float v) { out = v; })
            .SetEase(Ease::Linear);
    }
};

}  // namespace duorun
