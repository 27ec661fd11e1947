/*
 * Moves a camera rig towards a point offset from its target, in the late update; it sets the
 * position and leaves the rotation alone. The first target is met at once, and after that each
 * frame closes part of the gap on each axis of the binding's frame. Each camera also enters itself
 * in its world's list for as long as it lives.
 */
#include "host/render/virtual_camera.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "host/content/type_registry.h"
#include "host/core/world.h"

namespace duorun {
namespace {

// Fraction of the remaining gap made up in `dt` seconds with the given damping.
float CatchUp(float damping, float dt) {
    // Written as a negation so that a damping that is not a number also follows rigidly.
    if (!(damping > 0.0f)) return 1.0f;
    // The result does not depend on the frame rate: with damping 1, half a second makes up 0.9 of
    // the gap, and two such steps leave 0.1 * 0.1 = 0.01, as one full second does.
    return 1.0f - std::pow(0.01f, dt / damping);
}

}  // namespace

VirtualCamera::VirtualCamera() {
    GetWorld().Get<VirtualCameraList>().cameras.push_back(this);
}

VirtualCamera::~VirtualCamera() {
    // The list goes with the world's class-wide state, after the objects.
    if (auto* list = GetWorld().TryGet<VirtualCameraList>()) std::erase(list->cameras, this);
}

Quaternion VirtualCamera::Frame(const Transform& target) const {
    if (binding_ == CameraBinding::World) return math::Identity();
    Vector3 heading = target.Forward();
    heading.y = 0.0f;
    // A target facing straight up or down has no heading, so the world axes stand in.
    if (glm::length(heading) < math::kEpsilon) return math::Identity();
    return math::LookRotation(heading, Vector3(0, 1, 0));
}

Vector3 VirtualCamera::DesiredPosition() const {
    const Transform* target = follow_.Get();
    if (!target) return GetTransform().Position();
    // With TargetYaw, a target at (10, 0, 0) facing +x and an offset of (0, 2, -5) give (5, 2, 0);
    // with World they give (10, 2, -5).
    return target->Position() + Frame(*target) * followOffset_;
}

void VirtualCamera::SnapToTarget() {
    if (!follow_) return;
    GetTransform().SetPosition(DesiredPosition());
    // Nothing clears this flag, so a target set after a spell without one is glided to.
    hasFollowed_ = true;
}

void VirtualCamera::OnLateUpdate() {
    const Transform* target = follow_.Get();
    if (!target) return;
    if (!hasFollowed_) {
        SnapToTarget();
        return;
    }
    const float dt = GetWorld().GetTime().DeltaTime();
    const Quaternion frame = Frame(*target);
    const Vector3 current = GetTransform().Position();
    // Damping is per axis of the frame, so the gap is turned into it here and back to world axes
    // when the position is set.
    Vector3 gap = glm::inverse(frame) * (DesiredPosition() - current);
    // Comparing bytes lets a damping that is not a number match itself, so the powers are not
    // worked out again each frame.
    if (!(catchUpKnown_ && std::memcmp(&dt, &catchUpDt_, sizeof dt) == 0 &&
          std::memcmp(&damping_, &catchUpDamping_, sizeof damping_) == 0)) {
        catchUp_ = {CatchUp(damping_.x, dt), CatchUp(damping_.y, dt), CatchUp(damping_.z, dt)};
        catchUpKnown_ = true;
        catchUpDt_ = dt;
        catchUpDamping_ = damping_;
    }
    gap *= catchUp_;
    GetTransform().SetPosition(current + frame * gap);
}

void VirtualCamera::Reflect(Fields& f) {
    f("follow", follow_);
    f("followOffset", followOffset_);
    f("damping", damping_);
    f("binding", binding_);
}

DUORUN_REGISTER_COMPONENT(VirtualCamera)

}  // namespace duorun
