// CameraTarget: the scene singleton that cameras follow. At the chosen moment of the frame it
// copies its target's world position onto its own object, keeping its own coordinate on each
// locked axis, and optionally the target's world rotation.
#pragma once

#include "host/core/ref.h"
#include "host/core/transform.h"
#include "level_flow/behaviour_singleton.h"
#include "runner/camera_update_method.h"

namespace duorun {

class CameraTarget : public BehaviourSingleton<CameraTarget> {
public:
    CameraUpdateMethod UpdateMethod = CameraUpdateMethod::AfterAllUpdates;
    // the object to follow / absent: nothing follows
    Ref<Transform> Target;
    bool LockX = false;
    bool LockY = false;
    bool LockZ = false;
    bool FollowRotation = false;

    void UpdatePosition();
    void SetCameraUpdateMethod(CameraUpdateMethod method) { UpdateMethod = method; }
    void SetLockAxis(bool lockOnX, bool lockOnY, bool lockOnZ) {
        LockX = lockOnX;
        LockY = lockOnY;
        LockZ = lockOnZ;
    }

    void Reflect(Fields& fields) override;

protected:
    void OnUpdate() override;
    void OnPhysicsStep() override;
    void OnLateUpdate() override;
};

}  // namespace duorun
