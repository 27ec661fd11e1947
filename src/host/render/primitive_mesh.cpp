/*
 * Builds the vertices and triangles of the built-in shapes in code, each with a radius or
 * half-extent of 0.5 about the origin. MakePrimitiveMesh starts an empty mesh and hands it to one
 * builder, which appends to it. Every face is wound so that cross(second - first, third - first)
 * points along its outward normal; a change to a corner order must keep that. Corners are shared
 * only where the normal is the same too.
 */
#include "host/render/primitive_mesh.h"

#include <cmath>

namespace duorun {
namespace {

// Sphere and cylinder resolution: enough to read as round at phone sizes, few enough for a
// software renderer.
constexpr int kSegments = 20;
constexpr int kRings = 12;

// Gives each face four vertices of its own, 24 in all, because a corner shared by three faces
// would need three normals.
void AddBox(Mesh& m) {
    // Each face: its normal and two edge directions u, v with cross(u, v) = normal.
    const Vector3 normals[6] = {{1, 0, 0},  {-1, 0, 0}, {0, 1, 0},
                                {0, -1, 0}, {0, 0, 1},  {0, 0, -1}};
    for (const Vector3& n : normals) {
        // The top and bottom faces need their own u: the other formula reads only x and z and
        // would give a zero vector for (0, 1, 0). For n = (1, 0, 0) it gives u = (0, 0, 1) and v =
        // (0, -1, 0).
        const Vector3 u = std::abs(n.y) > 0.5f ? Vector3(0, 0, n.y) : Vector3(-n.z, 0, n.x);
        const Vector3 v = glm::cross(n, u);
        const Vector3 c = n * 0.5f;
        const Vector3 hu = u * 0.5f, hv = v * 0.5f;
        const std::uint32_t a = m.AddVertex(c - hu - hv, n);
        const std::uint32_t b = m.AddVertex(c + hu - hv, n);
        const std::uint32_t d = m.AddVertex(c + hu + hv, n);
        const std::uint32_t e = m.AddVertex(c - hu + hv, n);
        m.AddQuad(a, b, d, e);
    }
}

// Lays a grid of 13 rings by 21 points, 273 vertices, then joins neighbouring rings. The indices
// are computed from 0, so the mesh must be empty on entry.
void AddSphere(Mesh& m) {
    for (int ring = 0; ring <= kRings; ++ring) {
        const float theta = math::kPi * static_cast<float>(ring) / kRings;  // from the top
        // The last point of a ring repeats the first one's place, so s + 1 below needs no
        // wrap-around.
        for (int s = 0; s <= kSegments; ++s) {
            const float phi = 2.0f * math::kPi * static_cast<float>(s) / kSegments;
            const Vector3 n(std::sin(theta) * std::cos(phi), std::cos(theta),
                            std::sin(theta) * std::sin(phi));
            m.AddVertex(n * 0.5f, n);
        }
    }
    const auto at = [](int ring, int s) {
        return static_cast<std::uint32_t>(ring * (kSegments + 1) + s);
    };
    for (int ring = 0; ring < kRings; ++ring)
        for (int s = 0; s < kSegments; ++s) {
            // Walking phi turns from +x towards +z, rings run downwards.
            const std::uint32_t a = at(ring, s), b = at(ring, s + 1);
            const std::uint32_t c = at(ring + 1, s + 1), d = at(ring + 1, s);
            // At the poles a whole ring falls on one point. The first ring would make a, b, d flat
            // and the last would make b, c, d flat, so those triangles are left out.
            if (ring != 0) m.AddTriangle(a, b, d);
            if (ring != kRings - 1) m.AddTriangle(b, c, d);
        }
}

// Builds the side first, as top and bottom pairs from index 0, so this too needs an empty mesh.
// The caps get vertices of their own, since their normals point along Y rather than outwards.
void AddCylinder(Mesh& m) {
    for (int s = 0; s <= kSegments; ++s) {
        const float phi = 2.0f * math::kPi * static_cast<float>(s) / kSegments;
        const Vector3 n(std::cos(phi), 0, std::sin(phi));
        m.AddVertex(n * 0.5f + Vector3(0, 0.5f, 0), n);
        m.AddVertex(n * 0.5f - Vector3(0, 0.5f, 0), n);
    }
    for (int s = 0; s < kSegments; ++s) {
        const auto top = static_cast<std::uint32_t>(2 * s);
        // Even indices are top points and odd ones bottom points: segment 1 joins 2, 4, 5 and 3.
        m.AddQuad(top, top + 2, top + 3, top + 1);
    }
    for (const float y : {0.5f, -0.5f}) {
        const Vector3 n(0, y > 0 ? 1.0f : -1.0f, 0);
        const std::uint32_t centre = m.AddVertex({0, y, 0}, n);
        const std::uint32_t first = centre + 1;
        for (int s = 0; s <= kSegments; ++s) {
            const float phi = 2.0f * math::kPi * static_cast<float>(s) / kSegments;
            m.AddVertex({0.5f * std::cos(phi), y, 0.5f * std::sin(phi)}, n);
        }
        for (int s = 0; s < kSegments; ++s) {
            const std::uint32_t a = first + static_cast<std::uint32_t>(s);
            // Rising phi runs from +x to +z, which faces down in this order, so the top cap swaps
            // its two rim points.
            if (y > 0)
                m.AddTriangle(centre, a + 1, a);
            else
                m.AddTriangle(centre, a, a + 1);
        }
    }
}

void AddQuad(Mesh& m) {
    const Vector3 n(0, 0, -1);
    const std::uint32_t a = m.AddVertex({-0.5f, -0.5f, 0}, n);
    const std::uint32_t b = m.AddVertex({-0.5f, 0.5f, 0}, n);
    const std::uint32_t c = m.AddVertex({0.5f, 0.5f, 0}, n);
    const std::uint32_t d = m.AddVertex({0.5f, -0.5f, 0}, n);
    m.AddQuad(a, b, c, d);
}

}  // namespace

// A value outside the enum matches no case and gives an empty mesh, still with version 1.
Mesh MakePrimitiveMesh(PrimitiveType type) {
    Mesh m;
    switch (type) {
        case PrimitiveType::Box:
            AddBox(m);
            break;
        case PrimitiveType::Sphere:
            AddSphere(m);
            break;
        case PrimitiveType::Cylinder:
            AddCylinder(m);
            break;
        case PrimitiveType::Quad:
            AddQuad(m);
            break;
    }
    m.version = 1;
    return m;
}

}  // namespace duorun
