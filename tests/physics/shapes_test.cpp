/*
 * Checks the geometry under the physics queries with hand-placed shapes alone, so no World or
 * Physics object takes part and the tests share no state. One table asks whether two shapes
 * overlap, and the others send rays at exact shapes and at axis-aligned bounds. Rows sit just on
 * either side of a limit, or exactly on it, to pin down that touching counts as meeting.
 */
#include <gtest/gtest.h>

#include "host/physics/shapes.h"

namespace duorun {
namespace {

// A unit cube, given as its centre and three half axes of length 0.5, each turned by the rotation,
// so the box keeps no rotation of its own.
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
    // With no height, its second half axis is zero and gives no direction to separate along. The
    // cube rows still need one: centred at y 0.5 the cube touches the sheet, at 0.51 it clears it
    // by 0.01.
    const WorldShape flat = WorldShape::Box({0, 0, 0}, {2, 0, 0}, {0, 0, 0}, {0, 0, 2});
    struct Case {
        const char* what;
        WorldShape a;
        WorldShape b;
        bool overlap;
    };
    // The sphere rows near a corner measure to the cube's edge at (0.5, 0.5): from 0.8 that is 0.3
    // * sqrt(2), about 0.42 and within the radius 0.5; from 0.9 it is about 0.57, outside it.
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
        // Bounds must never rule out a pair that truly overlaps, touching pairs included. The
        // reverse is not asked, since bounds may meet where shapes do not.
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
        // From inside, the far face or surface ahead does not count as a hit.
        EXPECT_FALSE(RayHitsShape({0, 0, 0}, {0, 0, 1}, kInfiniteDistance, *s, hit));
        EXPECT_FALSE(RayHitsShape({0, 0, 5}, {0, 0, 1}, kInfiniteDistance, *s, hit));
        EXPECT_TRUE(RayHitsShape({0, 0, -5}, {0, 0, 1}, kInfiniteDistance, *s, hit));
        EXPECT_NEAR(hit.normal.z, -1.0f, 1e-5f);
    }
}

// A ray from a ball's surface touches it where it starts when it runs in or along the surface,
// and misses it running out.
TEST(WorldShapes, RayFromABallsSurfaceTouchesItUnlessItRunsOut) {
    const WorldShape ball = WorldShape::Sphere({0, 0, 0}, 1);
    struct Case {
        const char* what;
        Vector3 direction;
        bool hits;
    };
    // Inwards the line crosses the ball at distances 0 and 2, and entering at 0 counts. Outwards
    // it crosses at -2 and 0, where 0 is the way out, so it misses.
    const Case cases[] = {
        {"inwards", {-1, 0, 0}, true},
        {"along the surface", {0, 1, 0}, true},
        {"outwards", {1, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RayShapeHit hit;
        ASSERT_EQ(RayHitsShape({1, 0, 0}, c.direction, kInfiniteDistance, ball, hit), c.hits);
        if (c.hits) {
            EXPECT_EQ(hit.distance, 0.0f);
        }
    }
}

// The quick test against a box of world bounds, which rays make before the exact shape's.
TEST(WorldShapes, RayAgainstBoundsTable) {
    const Aabb box{{-1, -1, -1}, {1, 1, 1}};
    struct Case {
        const char* what;
        Vector3 origin;
        Vector3 direction;
        float maxDistance;
        bool hits;
    };
    // Slanting past, x lies within the box while z is still short of it, so the two spans never
    // coincide. Starting inside counts here, unlike with the exact shapes.
    const Case cases[] = {
        {"straight at it", {0, 0, -5}, {0, 0, 1}, kInfiniteDistance, true},
        {"beside it in x", {1.5f, 0, -5}, {0, 0, 1}, kInfiniteDistance, false},
        {"beside it in y", {0, 1.5f, -5}, {0, 0, 1}, kInfiniteDistance, false},
        {"beside it in z", {-5, 0, 1.5f}, {1, 0, 0}, kInfiniteDistance, false},
        {"slanting past it in x",
         {-5, 0, -5},
         glm::normalize(Vector3(3, 0, 1)),
         kInfiniteDistance,
         false},
        {"slanting into it",
         {-5, 0, -5},
         glm::normalize(Vector3(1, 0, 1)),
         kInfiniteDistance,
         true},
        {"stopping short", {0, 0, -5}, {0, 0, 1}, 3.9f, false},
        {"reaching its face", {0, 0, -5}, {0, 0, 1}, 4.0f, true},
        {"pointing away", {0, 0, -5}, {0, 0, -1}, kInfiniteDistance, false},
        {"starting inside", {0.5f, 0, 0}, {1, 0, 0}, 0.1f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RayHitsAabb(c.origin, c.direction, c.maxDistance, box), c.hits);
    }
}

}  // namespace
}  // namespace duorun
