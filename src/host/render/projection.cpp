/*
 * Turns a camera's placement and lens settings into the two matrices that take a world point to
 * clip space, view first and projection second. GLM matrices are indexed by column, then row, so
 * m[3][2] is the offset added to z.
 */
#include "host/render/projection.h"

#include <cmath>

#include "host/core/transform.h"
#include "host/render/camera.h"

namespace duorun {

// The inverse of the camera's placement: move by minus its position, then undo its rotation. An
// unrotated camera at (0, 0, -10) sees the world origin at (0, 0, 10).
Matrix4 ViewMatrix(const Camera& camera) {
    const Transform& t = camera.GetTransform();
    const Matrix4 rotation = glm::mat4_cast(glm::inverse(t.Rotation()));
    Matrix4 translation(1.0f);
    translation[3] = Vector4(-t.Position(), 1.0f);
    return rotation * translation;
}

Matrix4 ProjectionMatrix(const Camera& camera, float aspect) {
    const float n = camera.NearClipPlane();
    const float f = camera.FarClipPlane();
    Matrix4 m(0.0f);
    if (camera.Orthographic()) {
        const float halfHeight = camera.OrthographicSize();
        m[0][0] = 1.0f / (halfHeight * aspect);
        m[1][1] = 1.0f / halfHeight;
        m[2][2] = 2.0f / (f - n);
        m[3][2] = -(f + n) / (f - n);
        m[3][3] = 1.0f;
        return m;
    }
    // The field of view is vertical: at 90 degrees focal is 1, so a point at height 5 and depth 5
    // reaches the top edge.
    const float focal = 1.0f / std::tan(camera.FieldOfView() * 0.5f * math::kDeg2Rad);
    m[0][0] = focal / aspect;
    m[1][1] = focal;
    // Looking along +z: w = z, and z maps near..far to -1..1.
    m[2][2] = (f + n) / (f - n);
    m[2][3] = 1.0f;
    // With near 1 and far 3, z becomes 2z - 3: depth 1 gives -1 / 1 = -1 and depth 3 gives 3 / 3 =
    // 1.
    m[3][2] = -2.0f * f * n / (f - n);
    return m;
}

}  // namespace duorun
