// How far the camera is shaken at a moment, worked out from the impulses the game emitted.
// The game's state never depends on it: a renderer adds the offset to the camera it draws
// from, so a headless run and a drawn one play alike.
#pragma once

#include "host/core/math.h"
#include "host/ports/camera_impulse.h"

namespace duorun {

// Impulses older than this are no longer looked at, whatever their shape says.
inline constexpr double kLongestCameraShakeSeconds = 10.0;

// The sum of every impulse's shake at game time `now`. Each shakes along its velocity: a sine
// of its shape's frequency whose height is the shape's amplitude times the velocity's length,
// dying away linearly over the shape's duration (an impulse without a shape uses a default
// shape's values). Impulses are in the order they were emitted, the newest last.
Vector3 CameraShakeOffset(const RecordRing<CameraImpulse>& impulses, double now);

}  // namespace duorun
