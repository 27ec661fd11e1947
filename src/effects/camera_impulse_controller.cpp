#include "effects/camera_impulse_controller.h"

#include "effects/camera_shake_callback.h"
#include "host/content/type_registry.h"
#include "host/core/reflect.h"
#include "host/ports/camera_impulse.h"

namespace duorun {

void CameraImpulseController::Reflect(Fields& f) {
    f("impulseSource", impulseSource);
    f("lightSignal", lightSignal);
    f("mediumSignal", mediumSignal);
    f("heavySignal", heavySignal);
}

void CameraImpulseController::OnEnable() {
    // The world's impulse port (and its recorder) made now, not at the first shake in play.
    CameraImpulses::Of(GetWorld());
    CameraShakeCallback::Current().Add(this, &CameraImpulseController::GenerateImpulse);
}

void CameraImpulseController::OnDisable() {
    CameraShakeCallback::Current().Remove(this, &CameraImpulseController::GenerateImpulse);
}

void CameraImpulseController::GenerateImpulse(CameraImpulseType impulseType) {
    // Looked up anew on every request, so a source that disappears between two shakes is noticed
    // here instead of being used through an old pointer.
    CameraImpulseSource* source = impulseSource.Get();
    if (!source) {
        // Content without a source (or whose source is gone) cannot shake; say so rather
        // than fail the frame.
        GetWorld().GetLog().Warning(
            "CameraImpulseController: no impulse source assigned, the camera does not shake");
        return;
    }
    switch (impulseType) {
        case CameraImpulseType::Light:
            source->SetSignalShape(lightSignal);
            break;
        case CameraImpulseType::Medium:
            source->SetSignalShape(mediumSignal);
            break;
        case CameraImpulseType::Heavy:
            source->SetSignalShape(heavySignal);
            break;
    }
    // Has to follow the switch, so that this impulse uses the shape just chosen.
    source->GenerateImpulse();
}

DUORUN_REGISTER_COMPONENT(CameraImpulseController)

}  // namespace duorun
