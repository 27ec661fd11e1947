#include <gtest/gtest.h>

#include <set>

#include "host/core/random.h"

namespace duorun {
namespace {

TEST(Random, SequenceForASeedIsPinned) {
    // Changing the generator changes every level the game generates from a seed.
    Random r;
    r.InitState(42);
    EXPECT_EQ(r.NextUInt(), 3539567148u);
    EXPECT_EQ(r.NextUInt(), 3747934478u);
    EXPECT_EQ(r.NextUInt(), 4047202779u);
}

TEST(Random, StateRestoresTheSequence) {
    Random r;
    r.InitState(7);
    r.NextUInt();
    const Random::State saved = r.GetState();
    const float a = r.Value();
    const int b = r.Range(0, 1000);
    r.SetState(saved);
    EXPECT_EQ(r.Value(), a);
    EXPECT_EQ(r.Range(0, 1000), b);
}

TEST(Random, FloatDrawsIncludeBothBoundsIntegerDrawsExcludeTheUpper) {
    Random r;
    r.InitState(1);
    std::set<int> ints;
    for (int i = 0; i < 5000; ++i) {
        const float f = r.Range(2.0f, 3.0f);
        ASSERT_GE(f, 2.0f);
        ASSERT_LE(f, 3.0f);
        ints.insert(r.Range(0, 4));
    }
    EXPECT_EQ(ints, (std::set<int>{0, 1, 2, 3}));
    EXPECT_EQ(r.Range(5, 5), 5);
    // Bounds given the other way round: still the second one left out.
    std::set<int> reversed;
    for (int i = 0; i < 500; ++i) reversed.insert(r.Range(5, 2));
    EXPECT_EQ(reversed, (std::set<int>{3, 4, 5}));
    std::set<int> away;
    for (int i = 0; i < 500; ++i) away.insert(r.Range(2, 5));
    EXPECT_EQ(away, (std::set<int>{2, 3, 4})) << "bounds away from 0";

    // The top of the float draw is reachable: 23 bits of ones map to 1 exactly.
    r.InitState(1);
    bool reachedOne = false;
    for (int i = 0; i < (1 << 26) && !reachedOne; ++i) reachedOne = r.Value() == 1.0f;
    EXPECT_TRUE(reachedOne);
}

TEST(Random, InsideUnitCircleStaysInside) {
    Random r;
    r.InitState(3);
    for (int i = 0; i < 1000; ++i) EXPECT_LE(glm::length(r.InsideUnitCircle()), 1.0f);
}

}  // namespace
}  // namespace duorun
