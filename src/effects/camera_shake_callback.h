// The effects manager's class-wide camera-shake callback: whoever carries out camera shakes
// listens here (the camera impulse controller, while it is enabled), and the effects
// manager's ShakeCamera raises it. It outlives any one scene; kept once per world.
#pragma once

#include "effects/camera_impulse_type.h"
#include "host/core/event.h"
#include "host/core/world.h"

namespace duorun {

struct CameraShakeCallback {
    Event<CameraImpulseType> listeners;

    // The callback of the current world.
    static Event<CameraImpulseType>& Current() {
        return World::Current()->Get<CameraShakeCallback>().listeners;
    }
};

}  // namespace duorun
