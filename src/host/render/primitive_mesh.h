// The built-in primitive meshes a MeshRenderer can name, each of unit size centred on the
// origin: a box of 1 x 1 x 1, a sphere of diameter 1, a cylinder of diameter 1 and height 1
// standing along Y, and a quad of 1 x 1 in the XY plane facing -Z (towards a camera that looks
// along +Z).
#pragma once

#include "host/render/mesh.h"

namespace duorun {

enum class PrimitiveType { Box, Sphere, Cylinder, Quad };
inline constexpr int kPrimitiveTypeCount = 4;

// The mesh of a primitive; version 1.
Mesh MakePrimitiveMesh(PrimitiveType type);

}  // namespace duorun
