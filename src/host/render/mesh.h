// Mesh: triangles for a renderer to draw, in the space of the object that shows them. Built on
// the CPU by the engine (the built-in primitives, meshes generated from content such as the
// track ribbon); a renderer uploads one when it first sees it, and again when `version` moves.
//
// Winding: seen from the side a face's normal points to, its triangles run counter-clockwise in
// a right-handed reading, i.e. cross(b - a, c - a) points along the normal. In this engine's
// left-handed space that is clockwise on the screen, which a renderer sets as the front face.
#pragma once

#include <cstdint>
#include <vector>

#include "host/core/math.h"

namespace duorun {

struct Mesh {
    std::vector<Vector3> positions;
    // one unit normal per position
    std::vector<Vector3> normals;
    // three per triangle, into positions
    std::vector<std::uint32_t> indices;
    // moves on whenever the triangles change; 0 for a mesh never built
    std::uint32_t version = 0;

    void Clear() {
        positions.clear();
        normals.clear();
        indices.clear();
    }
    // Adds a vertex and returns its index.
    std::uint32_t AddVertex(const Vector3& position, const Vector3& normal) {
        positions.push_back(position);
        normals.push_back(normal);
        return static_cast<std::uint32_t>(positions.size() - 1);
    }
    void AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        indices.push_back(a);
        indices.push_back(b);
        indices.push_back(c);
    }
    // Two triangles a-b-c and a-c-d.
    void AddQuad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        AddTriangle(a, b, c);
        AddTriangle(a, c, d);
    }
};

}  // namespace duorun
