/*
 * Hands its target to the shared camera target when enabled and repositions that camera target at
 * once; without a camera target instance it does nothing.
 */
#include "game/camera_target_binder.h"

#include "host/content/type_registry.h"
#include "host/core/reflect.h"
#include "runner/camera_target.h"

namespace duorun {

void CameraTargetBinder::OnEnable() {
    if (CameraTarget* camera = CameraTarget::Instance()) {
        camera->Target = target;
        camera->UpdatePosition();
    }
}

void CameraTargetBinder::Reflect(Fields& f) {
    f("target", target);
}

DUORUN_REGISTER_COMPONENT(CameraTargetBinder)

}  // namespace duorun
