#include "host/render/camera_brain.h"

#include "host/content/type_registry.h"
#include "host/core/game_object.h"
#include "host/core/transform.h"
#include "host/core/world.h"
#include "host/render/virtual_camera.h"

namespace duorun {

CameraBrain::~CameraBrain() {
    if (hooked_) GetWorld().RemoveFrameHooks(this);
}

void CameraBrain::OnEnable() {
    if (hooked_) return;
    hooked_ = true;
    GetWorld().AddFrameHook(FramePhase::FrameEnd, this, [this] { Follow(); });
}

void CameraBrain::OnDisable() {
    if (!hooked_) return;
    hooked_ = false;
    GetWorld().RemoveFrameHooks(this);
}

void CameraBrain::Follow() {
    const VirtualCamera* rig = GetWorld().FindFirstObjectOfType<VirtualCamera>();
    if (!rig || !rig->Enabled()) return;
    const Transform& from = rig->GetTransform();
    Transform& to = GetTransform();
    to.SetPosition(from.Position());
    to.SetRotation(from.Rotation());
}

DUORUN_REGISTER_COMPONENT(CameraBrain)

}  // namespace duorun
