// KinematicEquations: the launch of a projectile that flies from an origin to a destination
// over a given apex height under constant gravity along the world's up axis.
#pragma once

#include <functional>
#include <string>

#include "host/core/math.h"

namespace duorun {

class KinematicEquations {
public:
    class LaunchData {
    public:
        LaunchData(const Vector3& initialVelocity, float timeToTarget)
            : initialVelocity_(initialVelocity), timeToTarget_(timeToTarget) {}

        Vector3 InitialVelocity() const { return initialVelocity_; }
        float TimeToTarget() const { return timeToTarget_; }

        // "Initial velocity: (x, y, z) Time: t".
        std::string ToString() const;

    private:
        Vector3 initialVelocity_;
        float timeToTarget_;
    };

    // Draws one straight line from `from` to `to`.
    using DrawLine = std::function<void(const Vector3& from, const Vector3& to)>;

    KinematicEquations() = delete;

    // `height` is the apex above the origin; `gravity` is signed along the up axis (normally
    // negative). The answer holds non-numbers when the flight is impossible (a destination
    // above the apex, gravity of the wrong sign) and infinities or non-numbers when the
    // flight takes no time.
    static LaunchData CalculateLaunchData(const Vector3& origin, const Vector3& destination,
                                          float height, float gravity);
    // The flight as `resolution` straight segments, from the origin on, handed to
    // `drawLine` (nothing is drawn when it is empty).
    static void DrawPath(const LaunchData& launchData, const Vector3& origin, float gravity,
                         int resolution, const DrawLine& drawLine);
};

}  // namespace duorun
