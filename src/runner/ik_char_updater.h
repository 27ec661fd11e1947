// IKCharUpdater: drives a character's inverse kinematics. It pins the feet and hands to goal
// objects and makes the head look at an object, with weights that either switch at once or
// glide towards their targets. The animator (on the same object) asks for them in its
// inverse-kinematics pass.
#pragma once

#include <vector>

#include "host/core/behaviour.h"
#include "host/core/ref.h"
#include "host/core/transform.h"
#include "host/render/animator.h"

namespace duorun {

class Fields;

struct IKUpdaterSettingsBlock {
    // state of the block's switch when the behaviour is enabled
    bool IsActiveOnEnable = false;
    // weights glide towards their targets instead of switching at once
    bool SmoothTransitions = false;
    // weight change per second while gliding
    float SmoothSpeedMultiplier = 1.0f;

    void Reflect(Fields& fields);
};

struct IKGoalToObjectMap {
    // whether this limb is driven at all
    bool UpdateGoal = false;
    AvatarIKGoal IKGoalType = AvatarIKGoal::LeftFoot;
    // where the limb should reach / absent: no goal is handed over
    Ref<Transform> GoalObjectTransform;
    // target weights while active
    float PositionWeight = 1.0f;
    float RotationWeight = 1.0f;

    float PositionWeightCurrent() const { return positionWeightCurrent; }
    void SetPositionWeightCurrent(float value) { positionWeightCurrent = value; }
    float RotationWeightCurrent() const { return rotationWeightCurrent; }
    void SetRotationWeightCurrent(float value) { rotationWeightCurrent = value; }

    void Reflect(Fields& fields);

    // weights applied now
    float positionWeightCurrent = 0.0f;
    float rotationWeightCurrent = 0.0f;
};

class IKCharUpdater : public Behaviour, public IAnimatorIKHandler {
public:
    // receives the goals and the look-at / absent: nothing is handed over
    Ref<Animator> animator;
    IKUpdaterSettingsBlock IKGoalsSettings;
    IKUpdaterSettingsBlock LookAtSettings;
    // target look-at weight when gliding
    float LookAtWeight = 1.0f;
    // the object to look at / absent
    Ref<Transform> LookObj;

    const IKGoalToObjectMap& LeftFoot() const { return leftFoot; }
    const IKGoalToObjectMap& RightFoot() const { return rightFoot; }
    const IKGoalToObjectMap& LeftHand() const { return leftHand; }
    const IKGoalToObjectMap& RightHand() const { return rightHand; }
    IKGoalToObjectMap& MutableLimb(AvatarIKGoal goal);
    bool IsIKActive() const { return isIKActive; }
    bool IsLookAtActive() const { return isLookAtActive; }
    float LookAtWeightCurrent() const { return lookAtWeightCurrent; }

    void SetIKActive(bool active);
    // Switches the look-at; without a look object it switches off again.
    void SetLookAtActive(bool active);
    void SetLookAtActive(bool active, Transform* lookObj);

    void OnAnimatorIK(int layerIndex) override;

    void Reflect(Fields& fields) override;

protected:
    void OnEnable() override;

private:
    void SwitchLookAt(bool active);

    IKGoalToObjectMap leftFoot;
    IKGoalToObjectMap rightFoot;
    IKGoalToObjectMap leftHand;
    IKGoalToObjectMap rightHand;
    // the four limbs in the order left foot, right foot, left hand, right hand; built when
    // enabled / empty before
    std::vector<IKGoalToObjectMap*> ikEntries;
    bool isIKActive = false;
    bool isLookAtActive = false;
    float lookAtWeightCurrent = 0.0f;
};

}  // namespace duorun
