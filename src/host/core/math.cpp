/*
 * Converts rotations between quaternions and Euler angles, a look direction or a single angle.
 * Near-degenerate input, such as a zero direction or a pitch close to 90 degrees, takes a branch
 * of its own. The functions share no state, so they can be called in any order.
 */
#include "host/core/math.h"

namespace duorun::math {
namespace {

float Wrap360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    // A tiny negative remainder such as -1e-6 plus 360 rounds to exactly 360.0f; the next test
    // turns that into 0, so the result stays below 360.
    if (d < 0) d += 360.0f;
    if (d >= 360.0f) d -= 360.0f;
    return d;
}

}  // namespace

Vector3 EulerAngles(const Quaternion& q) {
    // The rotation matrix of qy * qx * qz has m[2][1] (row 1, column 2) = -sin(x).
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // Rounding can push the sine slightly past 1, where asin would return NaN.
    const float sinX = Clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sinX);
    float y = 0.0f;
    float z = 0.0f;
    if (std::abs(sinX) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold the whole turn into Y.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return {Wrap360(x * kRad2Deg), Wrap360(y * kRad2Deg), Wrap360(z * kRad2Deg)};
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
    t = Clamp01(t);
    Quaternion end = b;
    if (glm::dot(a, b) < 0.0f) end = -b;
    return glm::normalize(glm::slerp(a, end, t));
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    if (glm::length(forward) < kEpsilon) return Identity();
    const Vector3 f = glm::normalize(forward);
    Vector3 r = glm::cross(up, f);
    // An `up` parallel to `forward` gives a zero cross product, so X stands in for it, then Z.
    if (glm::length(r) < kEpsilon) r = glm::cross(Vector3(1, 0, 0), f);
    if (glm::length(r) < kEpsilon) r = glm::cross(Vector3(0, 0, 1), f);
    r = glm::normalize(r);
    const Vector3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

float Angle(const Quaternion& a, const Quaternion& b) {
    const float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    return 2.0f * std::acos(d) * kRad2Deg;
}

}  // namespace duorun::math
