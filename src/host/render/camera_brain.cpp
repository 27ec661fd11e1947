#include "host/render/camera_brain.h"

#include <cstring>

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

namespace {

bool SameBits(const Quaternion& a, const Quaternion& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The first virtual camera on an object active in the hierarchy, in the order of the world's
// lookups. Most worlds have one such camera at a time, found in the list the cameras keep;
// with more than one the order of the scenes decides.
const VirtualCamera* LiveRig(World& world) {
    const VirtualCameraList* list = world.TryGet<VirtualCameraList>();
    if (!list) return nullptr;
    const VirtualCamera* only = nullptr;
    for (const VirtualCamera* rig : list->cameras) {
        if (!rig->GetGameObject().ActiveInHierarchy()) continue;
        if (only) return world.FindFirstObjectOfType<VirtualCamera>();
        only = rig;
    }
    return only;
}

}  // namespace

void CameraBrain::Follow() {
    const VirtualCamera* rig = LiveRig(GetWorld());
    if (!rig || !rig->Enabled()) return;
    const Transform& from = rig->GetTransform();
    Transform& to = GetTransform();
    const bool untouched = rotationSet_ && to.Version() == versionAfterSet_;
    to.SetPosition(from.Position());
    // A rig mostly moves without turning: the rotation it had last frame, set again under a
    // parent turned as then, gives the local rotation this transform already holds.
    const Quaternion rotation = from.Rotation();
    const Transform* parent = to.Parent();
    const Quaternion above = parent ? parent->Rotation() : math::Identity();
    if (untouched && SameBits(rotation, setRotation_) && SameBits(above, parentRotation_)) return;
    to.SetRotation(rotation);
    rotationSet_ = true;
    setRotation_ = rotation;
    parentRotation_ = above;
    versionAfterSet_ = to.Version();
}

DUORUN_REGISTER_COMPONENT(CameraBrain)

}  // namespace duorun
