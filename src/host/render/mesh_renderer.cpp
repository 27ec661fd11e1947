/*
 * Builds the matrix that places a primitive in its object's space, and lists the mesh fields after
 * the base renderer's.
 */
#include "host/render/mesh_renderer.h"

#include "host/content/type_registry.h"
#include "host/core/reflect.h"

namespace duorun {

DUORUN_REGISTER_COMPONENT(MeshRenderer)

Matrix4 MeshRenderer::MeshMatrix() const {
    Matrix4 m(1.0f);
    m[0][0] = meshSize_.x;
    m[1][1] = meshSize_.y;
    m[2][2] = meshSize_.z;
    // Column 3 is the translation, applied after scaling: size 2 and centre 1 take 0.5 to 2.
    m[3] = Vector4(meshCenter_, 1.0f);
    return m;
}

void MeshRenderer::Reflect(Fields& f) {
    Renderer::Reflect(f);
    f("mesh", mesh_);
    f("meshCenter", meshCenter_);
    f("meshSize", meshSize_);
}

}  // namespace duorun
