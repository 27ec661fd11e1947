/*
 * Moves this object to its target from one of three frame hooks; each hook compares UpdateMethod
 * with its own value, so the move happens in just one of them.
 */
#include "runner/camera_target.h"

#include "host/content/type_registry.h"

namespace duorun {

void CameraTarget::UpdatePosition() {
    const Transform* target = Target.Get();
    if (!target) return;
    Transform& self = GetTransform();
    const Vector3 own = self.Position();
    const Vector3 to = target->Position();
    // A locked axis keeps this object's current coordinate: with only LockX set, own (0, 1, 0) and
    // target (2, 3, 4) give (0, 3, 4).
    self.SetPosition(Vector3(LockX ? own.x : to.x, LockY ? own.y : to.y, LockZ ? own.z : to.z));
    if (FollowRotation) self.SetRotation(target->Rotation());
}

void CameraTarget::OnUpdate() {
    if (UpdateMethod == CameraUpdateMethod::EveryFrame) UpdatePosition();
}

void CameraTarget::OnPhysicsStep() {
    if (UpdateMethod == CameraUpdateMethod::EveryPhysicsStep) UpdatePosition();
}

void CameraTarget::OnLateUpdate() {
    if (UpdateMethod == CameraUpdateMethod::AfterAllUpdates) UpdatePosition();
}

void CameraTarget::Reflect(Fields& f) {
    f("UpdateMethod", UpdateMethod);
    f("Target", Target);
    f("LockX", LockX);
    f("LockY", LockY);
    f("LockZ", LockZ);
    f("FollowRotation", FollowRotation);
}

DUORUN_REGISTER_COMPONENT(CameraTarget)

}  // namespace duorun
