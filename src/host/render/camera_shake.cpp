/*
 * Sums fading sine waves over the impulses, walking from the newest so that the first one too old
 * ends the walk.
 */
#include "host/render/camera_shake.h"

#include <cmath>
#include <numbers>

namespace duorun {

Vector3 CameraShakeOffset(const RecordRing<CameraImpulse>& impulses, double now) {
    static const ImpulseSignalShape kDefaultShape;
    Vector3 offset{0, 0, 0};
    for (auto it = impulses.rbegin(); it != impulses.rend(); ++it) {
        const double elapsed = now - it->time;
        if (elapsed > kLongestCameraShakeSeconds) break;
        const ImpulseSignalShape& shape = it->shape ? *it->shape : kDefaultShape;
        // The negated test also skips a NaN duration, before the division below.
        if (elapsed < 0.0 || !(shape.duration > 0.0f) || elapsed >= shape.duration) continue;
        const float t = static_cast<float>(elapsed);
        const float fade = 1.0f - t / shape.duration;
        const float wave = std::sin(2.0f * std::numbers::pi_v<float> * shape.frequency * t);
        // Duration 0.5, frequency 2, amplitude 1: at t = 0.125 fade is 0.75 and wave 1, adding
        // 0.75 of the velocity.
        offset += it->velocity * (shape.amplitude * fade * wave);
    }
    return offset;
}

}  // namespace duorun
