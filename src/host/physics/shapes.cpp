/*
 * Builds world-space boxes from three half-edge vectors and answers overlap and ray questions
 * about boxes and spheres. ShapesOverlap and RayHitsShape choose a routine by shape kind. The box
 * routines rely on the face normals and distances that WorldShape::Box derives, so a box has to be
 * made there rather than filled in by hand. Overlap tests count touching as overlap, and the exact
 * ray tests take a unit direction and report only the point of entry. RayHitsAabb is looser: it
 * also passes rays that start inside the bounds.
 */
#include "host/physics/shapes.h"

#include <cmath>

namespace duorun {
namespace {

constexpr float kTiny = 1e-12f;

Vector3 Abs(const Vector3& v) {
    return {std::abs(v.x), std::abs(v.y), std::abs(v.z)};
}

// Half the extent of a box along the unit axis `axis`.
float ProjectedRadius(const WorldShape& box, const Vector3& axis) {
    // The box's corners are the centre plus or minus each half axis, so the farthest one along the
    // axis adds up the magnitudes of the three projections. This holds for a skewed box too.
    return std::abs(glm::dot(box.halfAxes[0], axis)) + std::abs(glm::dot(box.halfAxes[1], axis)) +
           std::abs(glm::dot(box.halfAxes[2], axis));
}

// True when `axis` (unit, or zero to skip) separates the two boxes.
bool Separates(const WorldShape& a, const WorldShape& b, const Vector3& delta,
               const Vector3& axis) {
    const float reach = ProjectedRadius(a, axis) + ProjectedRadius(b, axis);
    // Strictly greater, so boxes whose faces just touch are not separated.
    return std::abs(glm::dot(delta, axis)) > reach;
}

// Separating axis test: two convex boxes are apart exactly when one of 15 axes shows a gap, namely
// the three face normals of each box and the nine crosses of their edges.
bool BoxesOverlap(const WorldShape& a, const WorldShape& b) {
    const Vector3 delta = b.center - a.center;
    for (const Vector3& n : a.faceNormals)
        if (Separates(a, b, delta, n)) return false;
    for (const Vector3& n : b.faceNormals)
        if (Separates(a, b, delta, n)) return false;
    for (const Vector3& ea : a.halfAxes) {
        for (const Vector3& eb : b.halfAxes) {
            const Vector3 c = glm::cross(ea, eb);
            const float len2 = glm::dot(c, c);
            // Parallel edges add no axis that the face normals have not tried.
            if (len2 <= 1e-10f * glm::dot(ea, ea) * glm::dot(eb, eb) || len2 <= kTiny) continue;
            if (Separates(a, b, delta, c / std::sqrt(len2))) return false;
        }
    }
    return true;
}

// Steps from the centre along each normal by the offset of p, held within the face distance: with
// a distance of 2, an offset of 5 becomes 2 and an offset of 1 stays.
Vector3 ClosestPointInBox(const WorldShape& box, const Vector3& p) {
    const Vector3 d = p - box.center;
    Vector3 q = box.center;
    for (int i = 0; i < 3; ++i) {
        const float s = glm::dot(d, box.faceNormals[i]);
        q += math::Clamp(s, -box.faceDistances[i], box.faceDistances[i]) * box.faceNormals[i];
    }
    return q;
}

bool SphereBoxOverlap(const WorldShape& sphere, const WorldShape& box) {
    const Vector3 q = ClosestPointInBox(box, sphere.center);
    const Vector3 d = sphere.center - q;
    // A centre inside the box is its own closest point, so d vanishes and the shapes overlap
    // whatever the radius.
    return glm::dot(d, d) <= sphere.radius * sphere.radius;
}

// Slab method: the ray enters the box at the latest of its three slab entries and leaves at the
// earliest exit. With h = 1, s = -5 and ds = 1 the slab spans 4 to 6, so the entry is 4 with
// normal -n.
bool RayHitsBox(const Vector3& origin, const Vector3& dir, float maxDistance, const WorldShape& box,
                RayShapeHit& hit) {
    float enter = -kInfiniteDistance;
    float exit = kInfiniteDistance;
    Vector3 enterNormal{0, 1, 0};
    const Vector3 rel = origin - box.center;
    for (int i = 0; i < 3; ++i) {
        const Vector3& n = box.faceNormals[i];
        const float h = box.faceDistances[i];
        const float s = glm::dot(rel, n);
        const float ds = glm::dot(dir, n);
        // A ray parallel to the faces never crosses them: it misses when it runs outside the slab,
        // otherwise the slab sets no limit.
        if (std::abs(ds) < kTiny) {
            if (std::abs(s) > h) return false;
            continue;
        }
        float t1 = (-h - s) / ds;
        float t2 = (h - s) / ds;
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > enter) {
            enter = t1;
            enterNormal = ds > 0 ? -n : n;
        }
        exit = std::min(exit, t2);
        if (enter > exit) return false;
    }
    // A negative entry means the origin is inside the box or the box lies behind it. An origin on
    // a face, heading in, gives 0 and counts as a hit.
    if (enter < 0.0f || enter > maxDistance) return false;
    hit.distance = enter;
    hit.normal = enterNormal;
    return true;
}

// Solves t*t + 2*b*t + c = 0, which assumes a unit dir. From 5 units away, straight at a sphere of
// radius 1: c = 24, b = -5, disc = 1, so t = 4.
bool RayHitsSphere(const Vector3& origin, const Vector3& dir, float maxDistance,
                   const WorldShape& sphere, RayShapeHit& hit) {
    const Vector3 m = origin - sphere.center;
    const float c = glm::dot(m, m) - sphere.radius * sphere.radius;
    if (c < 0.0f) return false;
    const float b = glm::dot(m, dir);
    if (b > 0.0f) return false;
    const float disc = b * b - c;
    if (disc < 0.0f) return false;
    const float t = std::max(0.0f, -b - std::sqrt(disc));
    if (t > maxDistance) return false;
    hit.distance = t;
    const Vector3 n = origin + dir * t - sphere.center;
    const float len = glm::length(n);
    // A zero-radius sphere hit at its centre has no outward direction, so the normal faces back
    // along the ray.
    hit.normal = len > kTiny ? n / len : -dir;
    return true;
}

}  // namespace

WorldShape WorldShape::Box(const Vector3& center, const Vector3& a0, const Vector3& a1,
                           const Vector3& a2) {
    WorldShape s;
    s.kind = ShapeKind::Box;
    s.center = center;
    s.halfAxes[0] = a0;
    s.halfAxes[1] = a1;
    s.halfAxes[2] = a2;
    static const Vector3 kWorldAxes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int i = 0; i < 3; ++i) {
        const Vector3& ai = s.halfAxes[i];
        const Vector3& aj = s.halfAxes[(i + 1) % 3];
        const Vector3& ak = s.halfAxes[(i + 2) % 3];
        // The face normal is the cross of the other two edges; for a flat box that cross
        // vanishes and the edge itself serves (the box's edges are then square to each other).
        Vector3 n = glm::cross(aj, ak);
        float len = glm::length(n);
        if (len <= 1e-6f * glm::length(aj) * glm::length(ak) || len <= kTiny) {
            n = ai;
            len = glm::length(n);
        }
        n = len > kTiny ? n / len : kWorldAxes[i];
        s.faceNormals[i] = n;
        // Measured along the normal, not the edge: with edges (1,0,0), (1,1,0) and (0,0,1) the
        // second is 1.41 long but its face distance is 1. The magnitude is taken because in a
        // mirrored box the cross points against the edge.
        s.faceDistances[i] = std::abs(glm::dot(ai, n));
    }
    return s;
}

Aabb WorldShape::Bounds() const {
    const Vector3 extent = kind == ShapeKind::Sphere
                               ? Vector3(radius)
                               : Abs(halfAxes[0]) + Abs(halfAxes[1]) + Abs(halfAxes[2]);
    return {center - extent, center + extent};
}

bool ShapesOverlap(const WorldShape& a, const WorldShape& b) {
    if (a.kind == ShapeKind::Sphere && b.kind == ShapeKind::Sphere) {
        const Vector3 d = a.center - b.center;
        const float r = a.radius + b.radius;
        return glm::dot(d, d) <= r * r;
    }
    if (a.kind == ShapeKind::Sphere) return SphereBoxOverlap(a, b);
    if (b.kind == ShapeKind::Sphere) return SphereBoxOverlap(b, a);
    return BoxesOverlap(a, b);
}

bool RayHitsShape(const Vector3& origin, const Vector3& direction, float maxDistance,
                  const WorldShape& shape, RayShapeHit& hit) {
    return shape.kind == ShapeKind::Sphere
               ? RayHitsSphere(origin, direction, maxDistance, shape, hit)
               : RayHitsBox(origin, direction, maxDistance, shape, hit);
}

bool RayHitsAabb(const Vector3& origin, const Vector3& direction, float maxDistance,
                 const Aabb& box) {
    // Starting from 0 and maxDistance clips the ray to its own extent, so an origin inside the box
    // passes and a box wholly behind fails.
    float enter = 0.0f;
    float exit = maxDistance;
    for (int i = 0; i < 3; ++i) {
        const float o = origin[i];
        const float d = direction[i];
        if (std::abs(d) < kTiny) {
            if (o < box.min[i] || o > box.max[i]) return false;
            continue;
        }
        float t1 = (box.min[i] - o) / d;
        float t2 = (box.max[i] - o) / d;
        if (t1 > t2) std::swap(t1, t2);
        enter = std::max(enter, t1);
        exit = std::min(exit, t2);
        if (enter > exit) return false;
    }
    return true;
}

}  // namespace duorun
