/*
 * Checks the overlap and ray tests on spheres and boxes whose answers can be worked out by hand. A
 * table of shape pairs sits just on either side of contact, and each pair is asked in both orders
 * and compared with the shapes' bounds. Rays are then cast at a cube and a ball from inside,
 * facing away and head on.
 */
#include <gtest/gtest.h>

#include "host/physics/shapes.h"

namespace duorun {
namespace {

WorldShape TurnedCube(const Vector3& center, const Quaternion& rotation) {
    return WorldShape::Box(center, rotation * Vector3(0.5f, 0, 0), rotation * Vector3(0, 0.5f, 0),
                           rotation * Vector3(0, 0, 0.5f));
}

TEST(WorldShapes, OverlapTable) {
    const WorldShape cube = TurnedCube({0, 0, 0}, math::Identity());
    // Two cubes turned so that an edge of one crosses an edge of the other: only the cross
    // product of those edges (world y) can separate them, at a gap of sqrt(2).
    const Quaternion aboutZ = math::Euler(0, 0, 45);
    const Quaternion aboutX = math::Euler(45, 0, 0);
    // The zero second half-axis makes a 4 by 4 plate with no thickness at y = 0, so a cube of
    // half-height 0.5 touches it at centre height 0.5 and clears it at 0.51.
    const WorldShape flat = WorldShape::Box({0, 0, 0}, {2, 0, 0}, {0, 0, 0}, {0, 0, 2});
    struct Case {
        const char* what;
        WorldShape a;
        WorldShape b;
        bool overlap;
    };
    // Exact contact counts as overlap. The cube's corner is at (0.5, 0.5): from (0.8, 0.8) it is
    // 0.42 away, within the radius 0.5; from (0.9, 0.9) it is 0.57 away, though the bounds still
    // overlap from 0.4 to 0.5.
    const Case cases[] = {
        {"spheres touching", WorldShape::Sphere({0, 0, 0}, 1), WorldShape::Sphere({2, 0, 0}, 1),
         true},
        {"spheres apart", WorldShape::Sphere({0, 0, 0}, 1), WorldShape::Sphere({2.01f, 0, 0}, 1),
         false},
        {"sphere near a corner", WorldShape::Sphere({0.8f, 0.8f, 0}, 0.5f), cube, true},
        {"sphere off a corner, bounds overlapping", WorldShape::Sphere({0.9f, 0.9f, 0}, 0.5f), cube,
         false},
        {"sphere inside a box", WorldShape::Sphere({0.1f, 0, 0}, 0.1f), cube, true},
        {"crossed edges overlapping", TurnedCube({0, 0, 0}, aboutZ),
         TurnedCube({0, 1.38f, 0}, aboutX), true},
        {"crossed edges apart", TurnedCube({0, 0, 0}, aboutZ), TurnedCube({0, 1.45f, 0}, aboutX),
         false},
        {"cube resting on a flat box", flat, TurnedCube({0, 0.5f, 0}, math::Identity()), true},
        {"cube above a flat box", flat, TurnedCube({0, 0.51f, 0}, math::Identity()), false},
        {"sphere on a flat box", flat, WorldShape::Sphere({1.9f, 0.3f, 0}, 0.3f), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ShapesOverlap(c.a, c.b), c.overlap);
        EXPECT_EQ(ShapesOverlap(c.b, c.a), c.overlap);
        // Checked one way only, since bounds may intersect while the shapes stay apart.
        if (c.overlap) {
            EXPECT_TRUE(c.a.Bounds().Intersects(c.b.Bounds()));
        }
    }
}

TEST(WorldShapes, RayStartingInsideOrPointingAwayMisses) {
    const WorldShape cube = TurnedCube({0, 0, 0}, math::Identity());
    const WorldShape ball = WorldShape::Sphere({0, 0, 0}, 1);
    RayShapeHit hit;
    for (const WorldShape* s : {&cube, &ball}) {
        EXPECT_FALSE(RayHitsShape({0, 0, 0}, {0, 0, 1}, kInfiniteDistance, *s, hit));
        EXPECT_FALSE(RayHitsShape({0, 0, 5}, {0, 0, 1}, kInfiniteDistance, *s, hit));
        // The ray enters the cube at z = -0.5 and the ball at z = -1, both facing -z, so one
        // expected normal serves both.
        EXPECT_TRUE(RayHitsShape({0, 0, -5}, {0, 0, 1}, kInfiniteDistance, *s, hit));
        EXPECT_NEAR(hit.normal.z, -1.0f, 1e-5f);
    }
}

}  // namespace
}  // namespace duorun
