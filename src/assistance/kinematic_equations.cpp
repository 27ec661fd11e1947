/*
 * Solves a ballistic arc as a climb to the apex followed by a fall to the destination, then
 * samples that arc as line segments. DrawPath needs the same origin and gravity that produced the
 * launch data, or its path misses the destination.
 */
#include "assistance/kinematic_equations.h"

#include <cstdio>

namespace duorun {
namespace {

const Vector3 kUp{0, 1, 0};

}  // namespace

std::string KinematicEquations::LaunchData::ToString() const {
    char text[128];
    // Very large components can exceed the buffer; snprintf then cuts the text short but still
    // terminates it.
    std::snprintf(text, sizeof text, "Initial velocity: (%.2f, %.2f, %.2f) Time: %g",
                  initialVelocity_.x, initialVelocity_.y, initialVelocity_.z, timeToTarget_);
    return text;
}

KinematicEquations::LaunchData KinematicEquations::CalculateLaunchData(const Vector3& origin,
                                                                       const Vector3& destination,
                                                                       float height,
                                                                       float gravity) {
    const float dx = destination.x - origin.x;
    const float dy = destination.y - origin.y;
    const float dz = destination.z - origin.z;
    const float timeUp = std::sqrt(-2.0f * height / gravity);
    // The fall covers height - dy. With gravity -10, height 5 and dy 0, climb and fall take 1
    // second each.
    const float timeDown = std::sqrt(2.0f * (dy - height) / gravity);
    const float time = timeUp + timeDown;
    const float speedUp = std::sqrt(-2.0f * gravity * height);
    const float sign = gravity >= 0.0f ? 1.0f : -1.0f;
    // Subtracting along the sign of gravity launches against it: here speedUp is 10 and y becomes
    // +10.
    const Vector3 velocity = Vector3(dx / time, 0.0f / time, dz / time) - kUp * speedUp * sign;
    return {velocity, time};
}

void KinematicEquations::DrawPath(const LaunchData& launchData, const Vector3& origin,
                                  float gravity, int resolution, const DrawLine& drawLine) {
    if (!drawLine) return;
    Vector3 previous = origin;
    for (int i = 1; i <= resolution; ++i) {
        const float t =
            launchData.TimeToTarget() * static_cast<float>(i) / static_cast<float>(resolution);
        // Computed from the origin each time, so rounding does not build up between segments.
        const Vector3 point =
            origin + launchData.InitialVelocity() * t + kUp * gravity * t * t * 0.5f;
        drawLine(previous, point);
        previous = point;
    }
}

}  // namespace duorun
