/*
 * Checks the random ranges for floats, ints and vectors. Draws take their numbers from the
 * generator of the fixture's World, so the tests steer them by setting its state: to the extreme
 * draws for the exact bounds, to a fixed seed for the long loops, or copied into a second
 * generator that predicts the result. This depends on how many numbers each draw uses and in which
 * order.
 */
#include <gtest/gtest.h>

#include <set>

#include "assistance/range_float.h"
#include "assistance/range_int.h"
#include "assistance/range_vector2.h"
#include "assistance/range_vector3.h"
#include "host/core/world.h"

namespace duorun {
namespace {

// Generator states whose next raw draw is the largest (all bits set) and the smallest (0)
// the generator can give, so that a draw lands exactly on its top or bottom.
Random::State TopDrawState() {
    return {{0u, 1u, 1u, 0xFFFFE000u}};
}
Random::State BottomDrawState() {
    return {{0u, 1u, 1u, 0u}};
}

class Ranges : public ::testing::Test {
protected:
    // Proves that the two crafted states still give the extreme draws. If the generator changes,
    // the ASSERT stops each test here, instead of letting the bound checks fail for an unclear
    // reason. The fixed seed then makes the loops repeatable.
    void SetUp() override {
        Random probe;
        probe.SetState(TopDrawState());
        ASSERT_EQ(probe.NextUInt(), 0xFFFFFFFFu);
        probe.SetState(BottomDrawState());
        ASSERT_EQ(probe.NextUInt(), 0u);
        world.GetRandom().InitState(7);
    }
    // Only sets the state; the draw itself is the next GetRandom call. That call moves the state
    // on, so Draw is needed again before each extreme draw.
    void Draw(const Random::State& state) { world.GetRandom().SetState(state); }

    World world;
};

TEST_F(Ranges, FloatDrawIncludesBothBoundsAndIntDrawExcludesTheUpper) {
    const RangeFloat floats(0.0f, 3.0f);
    const RangeInt ints(0, 3);
    Draw(TopDrawState());
    // The same top draw gives 3 for the float range and 2 for the int range.
    EXPECT_EQ(floats.GetRandom(), 3.0f);
    Draw(TopDrawState());
    EXPECT_EQ(ints.GetRandom(), 2);
    Draw(BottomDrawState());
    EXPECT_EQ(floats.GetRandom(), 0.0f);
    Draw(BottomDrawState());
    EXPECT_EQ(ints.GetRandom(), 0);

    std::set<int> seen;
    // Comparing the whole set catches a missing value as well as a 3.
    for (int i = 0; i < 2000; ++i) seen.insert(ints.GetRandom());
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));
}

TEST_F(Ranges, DrawsStayInsideTheirBounds) {
    const RangeFloat floats(-1.5f, 2.5f);
    const RangeInt ints(-4, 4);
    for (int i = 0; i < 2000; ++i) {
        const float f = floats.GetRandom();
        EXPECT_TRUE(f >= -1.5f && f <= 2.5f) << f;
        const int n = ints.GetRandom();
        EXPECT_TRUE(n >= -4 && n < 4) << n;
    }
    // With equal bounds an excluded upper end would leave nothing to draw; the range answers the
    // bound itself.
    EXPECT_EQ(RangeInt(5, 5).GetRandom(), 5);
    EXPECT_EQ(RangeFloat(5.0f, 5.0f).GetRandom(), 5.0f);
}

TEST_F(Ranges, DefaultRangesAreZero) {
    EXPECT_EQ(RangeFloat().Min, 0.0f);
    EXPECT_EQ(RangeInt().Max, 0);
    EXPECT_EQ(RangeVector3().Max, Vector3(0, 0, 0));
    EXPECT_EQ(RangeVector2().Min, Vector2(0, 0));
}

TEST_F(Ranges, FloatClamp) {
    const RangeFloat range(1.0f, 2.0f);
    const struct {
        float in, out;
    } cases[] = {{0.5f, 1.0f}, {1.0f, 1.0f}, {1.5f, 1.5f}, {2.0f, 2.0f}, {9.0f, 2.0f}};
    for (const auto& c : cases) EXPECT_EQ(range.Clamp(c.in), c.out) << c.in;
}

TEST_F(Ranges, VectorDrawsComponentsInOrderXYZ) {
    const RangeVector3 box({0, 10, 100}, {1, 20, 200});
    const RangeVector2 square({0, 10}, {1, 20});
    Random reference;
    reference.SetState(world.GetRandom().GetState());
    const Vector3 p = box.GetRandom();
    const float x = reference.Range(0.0f, 1.0f);
    const float y = reference.Range(10.0f, 20.0f);
    const float z = reference.Range(100.0f, 200.0f);
    EXPECT_EQ(p, Vector3(x, y, z));
    // The square carries on where the box stopped, so the reference has to stay in step over five
    // draws in all.
    const Vector2 q = square.GetRandom();
    const float qx = reference.Range(0.0f, 1.0f);
    const float qy = reference.Range(10.0f, 20.0f);
    EXPECT_EQ(q, Vector2(qx, qy));
}

TEST_F(Ranges, PointOnLineUsesOneDrawForAllComponents) {
    // The ratios hold only if one fraction serves all components: 0.5 gives (0.5, 1, 2). Separate
    // draws would leave the line.
    const RangeVector3 segment({0, 0, 0}, {1, 2, 4});
    for (int i = 0; i < 100; ++i) {
        const Vector3 p = segment.GetRandomPointOnLine();
        EXPECT_FLOAT_EQ(p.y, 2.0f * p.x);
        EXPECT_FLOAT_EQ(p.z, 4.0f * p.x);
    }
    Draw(TopDrawState());
    EXPECT_EQ(segment.GetRandomPointOnLine(), segment.Max);
    Draw(BottomDrawState());
    EXPECT_EQ(RangeVector2({1, 1}, {3, 5}).GetRandomPointOnLine(), Vector2(1, 1));
}

TEST_F(Ranges, TheSameSeedGivesTheSameDraws) {
    const RangeVector3 box({-5, -5, -5}, {5, 5, 5});
    world.GetRandom().InitState(42);
    const Vector3 a = box.GetRandom();
    const int n = RangeInt(0, 1000).GetRandom();
    // Going back to the seed replays both draws, provided they are made in the same order.
    world.GetRandom().InitState(42);
    EXPECT_EQ(box.GetRandom(), a);
    EXPECT_EQ(RangeInt(0, 1000).GetRandom(), n);
}

}  // namespace
}  // namespace duorun
