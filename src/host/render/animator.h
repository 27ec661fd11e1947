// Animator: the engine's port for a character's inverse kinematics. Once per frame, after the
// updates, it runs its inverse-kinematics pass: every IAnimatorIKHandler on its object is asked
// for the limb goals and the look-at, and the animator keeps what it was given (the last
// weights, goals and look-at point, and how many of each arrived) for a renderer or a test.
#pragma once

#include <array>
#include <cstdint>

#include "host/core/behaviour.h"
#include "host/core/math.h"
#include "host/core/reflect.h"

namespace duorun {

// The limbs an animator can pin to a goal.
enum class AvatarIKGoal : std::int32_t { LeftFoot = 0, RightFoot = 1, LeftHand = 2, RightHand = 3 };

constexpr auto EnumNames(AvatarIKGoal) {
    return std::to_array<EnumEntry<AvatarIKGoal>>({{"LeftFoot", AvatarIKGoal::LeftFoot},
                                                   {"RightFoot", AvatarIKGoal::RightFoot},
                                                   {"LeftHand", AvatarIKGoal::LeftHand},
                                                   {"RightHand", AvatarIKGoal::RightHand}});
}

// A behaviour that takes part in its object's animator's inverse-kinematics pass.
class IAnimatorIKHandler {
public:
    virtual ~IAnimatorIKHandler() = default;
    virtual void OnAnimatorIK(int layerIndex) = 0;
};

class Animator : public Behaviour {
public:
    // What one limb was given.
    struct Goal {
        float positionWeight = 0.0f;
        float rotationWeight = 0.0f;
        Vector3 position{0, 0, 0};
        Quaternion rotation{1, 0, 0, 0};
        // how many goal positions were handed over
        int positionsGiven = 0;
    };

    void SetIKPositionWeight(AvatarIKGoal goal, float weight) { At(goal).positionWeight = weight; }
    void SetIKRotationWeight(AvatarIKGoal goal, float weight) { At(goal).rotationWeight = weight; }
    void SetIKPosition(AvatarIKGoal goal, const Vector3& position) {
        At(goal).position = position;
        ++At(goal).positionsGiven;
    }
    void SetIKRotation(AvatarIKGoal goal, const Quaternion& rotation) {
        At(goal).rotation = rotation;
    }
    void SetLookAtPosition(const Vector3& position) {
        lookAtPosition_ = position;
        ++lookAtPositionsGiven_;
    }
    void SetLookAtWeight(float weight) { lookAtWeight_ = weight; }

    const Goal& GetGoal(AvatarIKGoal goal) const {
        return goals_[static_cast<std::size_t>(goal) % goals_.size()];
    }
    Vector3 LookAtPosition() const { return lookAtPosition_; }
    float LookAtWeight() const { return lookAtWeight_; }
    int LookAtPositionsGiven() const { return lookAtPositionsGiven_; }
    // Inverse-kinematics passes run so far.
    int Passes() const { return passes_; }

protected:
    // The inverse-kinematics pass of this frame.
    void OnLateUpdate() override;

private:
    Goal& At(AvatarIKGoal goal) { return goals_[static_cast<std::size_t>(goal) % goals_.size()]; }

    std::array<Goal, 4> goals_{};
    Vector3 lookAtPosition_{0, 0, 0};
    float lookAtWeight_ = 0.0f;
    int lookAtPositionsGiven_ = 0;
    int passes_ = 0;
};

}  // namespace duorun
