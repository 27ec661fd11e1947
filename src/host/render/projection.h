// The main camera's matrices for a renderer. They agree with Camera::WorldToViewportPoint: a
// world point taken through Projection * View lands, after the divide by w, at
// 2 * viewport - 1 in x and y. Depth follows the usual GPU clip convention, the near plane at
// -1 and the far plane at +1; the camera looks along +Z with +Y up, as everywhere in this
// engine.
#pragma once

#include "host/core/math.h"

namespace duorun {

class Camera;

// World to the camera's own space (x right, y up, z forward); the camera's scale is ignored.
Matrix4 ViewMatrix(const Camera& camera);
// The camera's space to clip space for a screen of `aspect` (width / height); perspective or
// orthographic as the camera is set.
Matrix4 ProjectionMatrix(const Camera& camera, float aspect);

}  // namespace duorun
