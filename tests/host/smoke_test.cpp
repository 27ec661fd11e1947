/*
 * Checks that a new world takes one step and counts it.
 */
#include <gtest/gtest.h>

#include "host/world.h"

TEST(Smoke, WorldSteps) {
    duorun::World world;
    world.Step(0.016f);
    EXPECT_EQ(world.GetTime().FrameCount(), 1);
}
