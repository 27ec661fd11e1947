/*
 * Composes the main camera's world placement with a local offset and turn, on enabling and then
 * from a frame-end hook that hooked_ keeps single.
 */
#include "host/render/camera_anchor.h"

#include "host/content/type_registry.h"
#include "host/core/reflect.h"
#include "host/core/transform.h"
#include "host/core/world.h"
#include "host/render/camera.h"

namespace duorun {

DUORUN_REGISTER_COMPONENT(CameraAnchor)

CameraAnchor::~CameraAnchor() {
    // The hook's lambda captures this, so it must not outlive the component.
    if (hooked_) GetWorld().RemoveFrameHooks(this);
}

void CameraAnchor::Reflect(Fields& f) {
    Component::Reflect(f);
    f("offset", offset_);
    f("eulerAngles", eulerAngles_);
}

void CameraAnchor::OnEnable() {
    Place();
    if (hooked_) return;
    hooked_ = true;
    GetWorld().AddFrameHook(FramePhase::FrameEnd, this, [this] { Place(); });
}

void CameraAnchor::OnDisable() {
    if (!hooked_) return;
    hooked_ = false;
    GetWorld().RemoveFrameHooks(this);
}

void CameraAnchor::Place() {
    const Camera* camera = Camera::Main();
    if (!camera) return;
    const Transform& eye = camera->GetTransform();
    const Quaternion turn = eye.Rotation();
    Transform& t = GetTransform();
    // The offset is turned but not scaled: a camera at (0, 5, 0) yawed 90 degrees puts offset (0,
    // 0, 8) at (8, 5, 0).
    t.SetPosition(eye.Position() + turn * offset_);
    t.SetRotation(turn * math::Euler(eulerAngles_));
}

}  // namespace duorun
