// MeshRenderer: draws its object's own mesh. Whether it draws is the component's switch: the
// fracture component turns it off when the mesh breaks; content turns it on to reveal a mesh.
// A renderer reads `IsVisible()` (the enabled flag) as "visible".
//
// The mesh is a built-in primitive (primitive_mesh.h) placed as a box in the object's own space
// (`meshCenter`, `meshSize`), or "Generated": the mesh that a generator on the same object
// makes (the track ribbon, track_ribbon.h), drawn as it is.
#pragma once

#include <array>
#include <cstdint>

#include "host/core/math.h"
#include "host/core/reflect.h"
#include "host/render/renderer.h"

namespace duorun {

enum class MeshKind : std::int32_t { Box, Sphere, Cylinder, Quad, Generated };

constexpr auto EnumNames(MeshKind) {
    return std::to_array<EnumEntry<MeshKind>>({{"Box", MeshKind::Box},
                                               {"Sphere", MeshKind::Sphere},
                                               {"Cylinder", MeshKind::Cylinder},
                                               {"Quad", MeshKind::Quad},
                                               {"Generated", MeshKind::Generated}});
}

class MeshRenderer : public Renderer {
public:
    MeshRenderer() = default;

    MeshKind Mesh() const { return mesh_; }
    void SetMesh(MeshKind mesh) { mesh_ = mesh; }
    // The primitive's box in the object's own space: its centre and size (a sphere's and a
    // cylinder's diameter along x and z).
    Vector3 MeshCenter() const { return meshCenter_; }
    void SetMeshCenter(const Vector3& center) { meshCenter_ = center; }
    Vector3 MeshSize() const { return meshSize_; }
    void SetMeshSize(const Vector3& size) { meshSize_ = size; }
    // The primitive's box to the object's own space: scale by the size, move to the centre.
    Matrix4 MeshMatrix() const;

    // Fields: the Renderer's, then mesh, meshCenter, meshSize.
    void Reflect(Fields& fields) override;

private:
    MeshKind mesh_ = MeshKind::Box;
    Vector3 meshCenter_{0, 0, 0};
    Vector3 meshSize_{1, 1, 1};
};

}  // namespace duorun
