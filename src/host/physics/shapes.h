// World-space collision shapes and the exact tests between them: what the contact pass and
// the ray casts work on once a collider has been placed through its object's transform.
//
// A box is kept as a centre and three half-edge vectors (the box's local axes scaled by its
// half size and carried through the object's matrix), so a box under a non-uniformly scaled,
// rotated parent becomes the parallelepiped it really is. Sphere tests against such skewed
// boxes treat the box as if its edges were square; every other test is exact.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#include "host/core/math.h"

namespace duorun {

// An axis-aligned box in world space.
struct Aabb {
    Vector3 min{0, 0, 0};
    Vector3 max{0, 0, 0};

    Vector3 Center() const { return (min + max) * 0.5f; }
    Vector3 Size() const { return max - min; }
    // Touching counts as overlapping.
    bool Intersects(const Aabb& o) const {
        return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y &&
               min.z <= o.max.z && o.min.z <= max.z;
    }
    bool Contains(const Vector3& p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z &&
               p.z <= max.z;
    }
};

enum class ShapeKind : std::uint8_t { Box, Sphere };

struct WorldShape {
    ShapeKind kind = ShapeKind::Sphere;
    Vector3 center{0, 0, 0};
    // Box: half-edge vectors in world space (any of them may be zero for a flat box).
    Vector3 halfAxes[3]{};
    // Box: unit normals of the three pairs of faces, and the distance from the centre to
    // each face along its normal; zero for a flat box's flat direction.
    Vector3 faceNormals[3]{};
    float faceDistances[3]{};
    // Sphere: radius in world space.
    float radius = 0.0f;

    static WorldShape Box(const Vector3& center, const Vector3& a0, const Vector3& a1,
                          const Vector3& a2);
    static WorldShape Sphere(const Vector3& center, float radius) {
        WorldShape s;
        s.SetSphere(center, radius);
        return s;
    }
    // Makes this shape Sphere(center, radius) where it lies.
    void SetSphere(const Vector3& c, float r) {
        kind = ShapeKind::Sphere;
        center = c;
        for (int i = 0; i < 3; ++i) {
            halfAxes[i] = Vector3(0, 0, 0);
            faceNormals[i] = Vector3(0, 0, 0);
            faceDistances[i] = 0.0f;
        }
        radius = std::abs(r);
    }

    Aabb Bounds() const;
};

// True when the two shapes overlap or touch.
bool ShapesOverlap(const WorldShape& a, const WorldShape& b);

// Where a ray enters a shape. A ray that starts inside a shape does not hit it.
struct RayShapeHit {
    float distance = 0.0f;
    Vector3 normal{0, 1, 0};
};
// `direction` must be of unit length; hits beyond `maxDistance` are not reported.
bool RayHitsShape(const Vector3& origin, const Vector3& direction, float maxDistance,
                  const WorldShape& shape, RayShapeHit& hit);
// The slab test of a ray against a box's bounds, for the quick rejection before the exact test.
bool RayHitsAabb(const Vector3& origin, const Vector3& direction, float maxDistance,
                 const Aabb& box);

inline constexpr float kInfiniteDistance = std::numeric_limits<float>::infinity();

}  // namespace duorun
