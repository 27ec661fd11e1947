/*
 * Packs position, velocity, current shape and game time into one impulse and hands it straight to
 * the world's listener; the GenerateImpulse variants all end here.
 */
#include "host/ports/camera_impulse_source.h"

#include "host/content/type_registry.h"
#include "host/core/reflect.h"
#include "host/core/world.h"

namespace duorun {

void CameraImpulseSource::GenerateImpulseAt(const Vector3& position, const Vector3& velocity) {
    World& world = GetWorld();
    CameraImpulse impulse;
    impulse.source = Handle();
    impulse.position = position;
    impulse.velocity = velocity;
    impulse.shape = signalShape_;
    impulse.time = world.GetTime().TimeSinceStart();
    // The listener is looked up for each impulse, so a replaced one takes effect at once.
    CameraImpulses::Of(world).Listener().Receive(impulse);
}

void CameraImpulseSource::Reflect(Fields& f) {
    f("defaultVelocity", defaultVelocity);
    f("signalShape", signalShape_);
}

DUORUN_REGISTER_COMPONENT(CameraImpulseSource)

}  // namespace duorun
