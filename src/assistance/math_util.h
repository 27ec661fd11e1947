// MathUtil: small vector functions.
#pragma once

#include "host/core/math.h"

namespace duorun {

class MathUtil {
public:
    MathUtil() = delete;

    // The cosine of the angle between the two vectors; 0 when either has no length.
    static float GetProjectionValue(const Vector2& lhs, const Vector2& rhs);
    static float GetProjectionValue(const Vector3& lhs, const Vector3& rhs);
    // The unit vector in the horizontal plane at the sum of the two angles (degrees),
    // measured from +z towards +x.
    static Vector3 GetDirectionFromAngle(float angleInDegrees, float localRotationAngle);
};

}  // namespace duorun
