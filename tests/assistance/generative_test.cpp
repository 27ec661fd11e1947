/*
 * Checks the float, int and Vector3 generators, which hold a current value and replace it on
 * GenerateValue. One constructor argument gives a constant, two give a random draw between bounds.
 * The tests follow the current value before and after a draw, the bounds answered in each mode,
 * and how many random numbers are used up. The draws come from the generator of the fixture's
 * World.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "assistance/float_generative.h"
#include "assistance/int_generative.h"
#include "assistance/vector3_generative.h"
#include "host/core/world.h"

namespace duorun {
namespace {

class Generative : public ::testing::Test {
protected:
    // Never passed to the generators, yet their draws move its random state, so it has to be alive
    // while they are used.
    World world;
};

TEST_F(Generative, FloatBetweenTwoConstantsIsZeroUntilGenerated) {
    FloatGenerative g(2.0f, 5.0f);
    EXPECT_EQ(g.Mode, FloatGenerative::DisplayMode::RandomBetweenTwoConstants);
    // The range starts at 2, but the current value stays 0 until the first draw.
    EXPECT_EQ(static_cast<float>(g), 0.0f);
    EXPECT_EQ(g.Constant, 0.0f);
    EXPECT_EQ(g.GetMinValue(), 2.0f);
    EXPECT_EQ(g.GetMaxValue(), 5.0f);
    for (int i = 0; i < 200; ++i) {
        const float v = g.GenerateValue();
        EXPECT_TRUE(v >= 2.0f && v <= 5.0f) << v;
        EXPECT_EQ(static_cast<float>(g), v);
    }
}

TEST_F(Generative, IntConstantAnswersTheConstantEverywhere) {
    IntGenerative g(7);
    EXPECT_EQ(g.Mode, IntGenerative::DisplayMode::Constant);
    EXPECT_EQ(g.GetValue(), 0);
    // The two bound fields stay 0 in constant mode, while GetMinValue and GetMaxValue answer 7:
    // the bounds follow the mode, not those fields.
    EXPECT_EQ(g.ConstantMin, 0);
    EXPECT_EQ(g.ConstantMax, 0);
    EXPECT_EQ(g.GenerateValue(), 7);
    EXPECT_EQ(g.GetMinValue(), 7);
    EXPECT_EQ(g.GetMaxValue(), 7);
    EXPECT_EQ(g.GetValue(), 7);
    EXPECT_EQ(static_cast<std::int32_t>(g), 7);
}

TEST_F(Generative, IntBetweenTwoConstantsExcludesTheUpper) {
    IntGenerative g(0, 3);
    bool sawTwo = false;
    for (int i = 0; i < 500; ++i) {
        const int v = g.GenerateValue();
        EXPECT_TRUE(v >= 0 && v < 3) << v;
        // With three equally likely values, 500 draws that all miss 2 are practically impossible,
        // so a failure means 2 is not reachable.
        sawTwo |= v == 2;
    }
    EXPECT_TRUE(sawTwo);
}

TEST_F(Generative, Vector3DrawsComponentsInOrderXYZ) {
    Vector3Generative g({0, 10, 100}, {1, 20, 200});
    Random reference;
    // The state is copied before the draw, so the reference replays the same numbers. Its three
    // calls are separate statements because the evaluation order of function arguments is not
    // fixed.
    reference.SetState(world.GetRandom().GetState());
    const Vector3 v = g.GenerateValue();
    const float x = reference.Range(0.0f, 1.0f);
    const float y = reference.Range(10.0f, 20.0f);
    const float z = reference.Range(100.0f, 200.0f);
    EXPECT_EQ(v, Vector3(x, y, z));
    EXPECT_EQ(static_cast<Vector3>(g), v);
    EXPECT_EQ(Vector3Generative(Vector3(1, 2, 3)).GenerateValue(), Vector3(1, 2, 3));
}

TEST_F(Generative, AnUnknownModeKeepsTheValueAndAnswersZeroBounds) {
    FloatGenerative f(2.0f, 5.0f);
    IntGenerative n(4);
    Vector3Generative v(Vector3(1, 1, 1));
    f.Mode = static_cast<FloatGenerative::DisplayMode>(5);
    n.Mode = static_cast<IntGenerative::DisplayMode>(-1);
    v.Mode = static_cast<Vector3Generative::DisplayMode>(2);
    f.SetValue(1.5f);
    n.SetValue(9);
    v.SetValue({4, 5, 6});
    const Random::State before = world.GetRandom().GetState();
    EXPECT_EQ(f.GenerateValue(), 1.5f);
    EXPECT_EQ(n.GenerateValue(), 9);
    EXPECT_EQ(v.GenerateValue(), Vector3(4, 5, 6));
    // An equal state proves that an unknown mode draws nothing, so later draws are not shifted.
    EXPECT_EQ(world.GetRandom().GetState(), before);
    EXPECT_EQ(f.GetMaxValue(), 0.0f);
    EXPECT_EQ(n.GetMinValue(), 0);
    EXPECT_EQ(v.GetMaxValue(), Vector3(0, 0, 0));
}

TEST_F(Generative, WorksThroughTheContract) {
    FloatGenerative f(3.0f);
    IGenerativeVariable<float>& generic = f;
    generic.SetValue(8.0f);
    EXPECT_EQ(static_cast<float>(f), 8.0f);
    // SetValue changed the current value to 8 but not the constant, so generating brings back 3.
    EXPECT_EQ(generic.GenerateValue(), 3.0f);
}

}  // namespace
}  // namespace duorun
