// VirtualCamera: a camera rig that follows a target transform from a fixed offset, each frame
// after all the updates. Damping lets the camera lag behind the target on each axis.
//
// Damping on an axis is the number of seconds the camera takes to make up 99% of a sudden
// jump of the target along that axis (the gap shrinks exponentially); 0 follows rigidly.
// Offset and damping are measured along the world axes, or with TargetYaw along the target's
// heading turned about world up (x to its right, z ahead).
#pragma once

#include <string_view>
#include <vector>

#include "host/core/behaviour.h"
#include "host/core/math.h"
#include "host/core/ref.h"
#include "host/core/reflect.h"
#include "host/core/transform.h"

namespace duorun {

enum class CameraBinding : std::uint8_t { World, TargetYaw };

constexpr auto EnumNames(CameraBinding) {
    return std::to_array<EnumEntry<CameraBinding>>(
        {{"World", CameraBinding::World}, {"TargetYaw", CameraBinding::TargetYaw}});
}

class VirtualCamera final : public Behaviour {
public:
    VirtualCamera();
    ~VirtualCamera() override;

    // The transform followed / empty to hold still.
    Transform* Follow() const { return follow_.Get(); }
    // Switching from one target to another glides by the damping; the first target of a
    // camera that had none is met at once.
    void SetFollow(Transform* target) { follow_ = target; }

    Vector3 FollowOffset() const { return followOffset_; }
    void SetFollowOffset(const Vector3& offset) { followOffset_ = offset; }

    // Seconds of lag along x, y and z ((1, 1, 1) by default).
    Vector3 Damping() const { return damping_; }
    void SetDamping(const Vector3& seconds) { damping_ = glm::max(seconds, Vector3(0.0f)); }
    void SetXDamping(float seconds) { damping_.x = std::max(seconds, 0.0f); }
    void SetYDamping(float seconds) { damping_.y = std::max(seconds, 0.0f); }
    void SetZDamping(float seconds) { damping_.z = std::max(seconds, 0.0f); }

    CameraBinding Binding() const { return binding_; }
    void SetBinding(CameraBinding binding) { binding_ = binding; }

    // Where the camera stands when it has caught up / its own position without a target.
    Vector3 DesiredPosition() const;
    // Puts the camera where it would stand with no damping, now.
    void SnapToTarget();

    void Reflect(Fields& fields) override;

protected:
    void OnLateUpdate() override;

private:
    Quaternion Frame(const Transform& target) const;

    Ref<Transform> follow_;
    Vector3 followOffset_{0, 0, 0};
    // seconds per axis; content may write values below 0 (or not numbers), which follow rigidly
    Vector3 damping_{1, 1, 1};
    CameraBinding binding_ = CameraBinding::World;
    // the camera has stood behind a target before, so a change of target glides
    bool hasFollowed_ = false;
    // the fractions of the gap made up per axis in the last frame, and the frame time and
    // damping they were worked out for: most frames are as long as the last
    bool catchUpKnown_ = false;
    float catchUpDt_ = 0.0f;
    Vector3 catchUpDamping_{0, 0, 0};
    Vector3 catchUp_{1, 1, 1};
};

// Every virtual camera of a world, attached to any scene or none, active or not, in no
// particular order: kept by the cameras themselves, so that the brain finds the live one
// without walking the scenes.
struct VirtualCameraList {
    std::vector<VirtualCamera*> cameras;
};

}  // namespace duorun
