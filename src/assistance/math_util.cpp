#include "assistance/math_util.h"

namespace duorun {
namespace {

// A vector too short to have a direction normalises to zero rather than to non-numbers.
template <class V>
V Normalized(const V& v) {
    const float length = glm::length(v);
    return length > math::kEpsilon ? v / length : V(0.0f);
}

}  // namespace

float MathUtil::GetProjectionValue(const Vector2& lhs, const Vector2& rhs) {
    return glm::dot(Normalized(lhs), Normalized(rhs));
}

float MathUtil::GetProjectionValue(const Vector3& lhs, const Vector3& rhs) {
    return glm::dot(Normalized(lhs), Normalized(rhs));
}

Vector3 MathUtil::GetDirectionFromAngle(float angleInDegrees, float localRotationAngle) {
    const float a = (angleInDegrees + localRotationAngle) * 0.017453292f;
    return {std::sin(a), 0.0f, std::cos(a)};
}

}  // namespace duorun
