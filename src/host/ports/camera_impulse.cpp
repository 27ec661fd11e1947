/*
 * Keeps camera impulses in the listener's ring and logs a line for each, and names the signal
 * shape's fields for reflection.
 */
#include "host/ports/camera_impulse.h"

#include <cstdio>
#include <string>

#include "host/content/type_registry.h"
#include "host/core/reflect.h"
#include "host/core/world.h"

namespace duorun {

void ImpulseSignalShape::Reflect(Fields& f) {
    f("amplitude", amplitude);
    f("frequency", frequency);
    f("duration", duration);
}

void RecordingCameraImpulseListener::Receive(const CameraImpulse& impulse) {
    impulses_.push_back(impulse);
    // The shape may be null, so its name is read only after the check; the quotes keep a shape
    // that is itself named none apart from a missing one.
    const std::string shape = impulse.shape ? "\"" + impulse.shape->Name() + "\"" : "none";
    char line[256];
    std::snprintf(line, sizeof line,
                  "Camera impulse: shape %s, velocity (%.2f, %.2f, %.2f), at (%.2f, %.2f, %.2f)",
                  shape.c_str(), impulse.velocity.x, impulse.velocity.y, impulse.velocity.z,
                  impulse.position.x, impulse.position.y, impulse.position.z);
    world_.GetLog().Info(line);
}

CameraImpulses& CameraImpulses::Of(World& world) {
    return world.Get<CameraImpulses>();
}

DUORUN_REGISTER_ASSET(ImpulseSignalShape)

}  // namespace duorun
