/*
 * Blends limb goals and a look-at into an animator. The switches set a flag and, without
 * smoothing, the current weights as well; with smoothing, OnAnimatorIK moves the weights a step
 * per call towards what the flag asks. That pass then hands the weights, and the goals while
 * active, to the animator. OnEnable has to run first, as it fills the limb list the pass walks.
 */
#include "runner/ik_char_updater.h"

#include "host/content/type_registry.h"
#include "host/core/reflect.h"
#include "host/core/world.h"

namespace duorun {

void IKUpdaterSettingsBlock::Reflect(Fields& f) {
    f("IsActiveOnEnable", IsActiveOnEnable);
    f("SmoothTransitions", SmoothTransitions);
    f("SmoothSpeedMultiplier", SmoothSpeedMultiplier);
}

// IKGoalType, not the name of the member holding this block, decides which limb of the animator is
// driven. It defaults to LeftFoot, so the data has to set it for the other limbs.
void IKGoalToObjectMap::Reflect(Fields& f) {
    f("UpdateGoal", UpdateGoal);
    f("IKGoalType", IKGoalType);
    f("GoalObjectTransform", GoalObjectTransform);
    f("PositionWeight", PositionWeight);
    f("RotationWeight", RotationWeight);
    f("positionWeightCurrent", positionWeightCurrent);
    f("rotationWeightCurrent", rotationWeightCurrent);
}

IKGoalToObjectMap& IKCharUpdater::MutableLimb(AvatarIKGoal goal) {
    switch (goal) {
        case AvatarIKGoal::LeftFoot:
            return leftFoot;
        case AvatarIKGoal::RightFoot:
            return rightFoot;
        case AvatarIKGoal::LeftHand:
            return leftHand;
        case AvatarIKGoal::RightHand:
            break;
    }
    return rightHand;
}

void IKCharUpdater::OnEnable() {
    // These point at this object's own members. Assigning the list instead of appending keeps it
    // at four entries after a second enabling.
    ikEntries = {&leftFoot, &rightFoot, &leftHand, &rightHand};
    SetIKActive(IKGoalsSettings.IsActiveOnEnable);
    SwitchLookAt(LookAtSettings.IsActiveOnEnable);
}

void IKCharUpdater::SetIKActive(bool active) {
    isIKActive = active;
    if (IKGoalsSettings.SmoothTransitions) return;
    // Lists the limbs itself because ikEntries is empty until the behaviour is enabled.
    for (IKGoalToObjectMap* limb : {&leftFoot, &rightFoot, &leftHand, &rightHand}) {
        limb->positionWeightCurrent = active ? limb->PositionWeight : 0.0f;
        limb->rotationWeightCurrent = active ? limb->RotationWeight : 0.0f;
    }
}

void IKCharUpdater::SwitchLookAt(bool active) {
    isLookAtActive = active;
    // at once to full weight, not to LookAtWeight
    if (!LookAtSettings.SmoothTransitions) lookAtWeightCurrent = active ? 1.0f : 0.0f;
}

void IKCharUpdater::SetLookAtActive(bool active) {
    SwitchLookAt(active);
    if (!LookObj) SwitchLookAt(false);
}

// Unlike the form above, a null object does not switch the look-at off.
void IKCharUpdater::SetLookAtActive(bool active, Transform* lookObj) {
    LookObj = lookObj;
    SwitchLookAt(active);
}

void IKCharUpdater::OnAnimatorIK(int) {
    Animator* target = animator.Get();
    const float dt = GetWorld().GetTime().DeltaTime();
    for (IKGoalToObjectMap* limb : ikEntries) {
        if (!limb->UpdateGoal) continue;
        if (IKGoalsSettings.SmoothTransitions) {
            // Largest weight change in this call: 0.02 s at a multiplier of 2 gives 0.04, so a
            // weight goes from 0 to 1 in 25 calls.
            const float step = dt * IKGoalsSettings.SmoothSpeedMultiplier;
            limb->positionWeightCurrent = math::MoveTowards(
                limb->positionWeightCurrent, isIKActive ? limb->PositionWeight : 0.0f, step);
            limb->rotationWeightCurrent = math::MoveTowards(
                limb->rotationWeightCurrent, isIKActive ? limb->RotationWeight : 0.0f, step);
        }
        if (!target) continue;
        target->SetIKPositionWeight(limb->IKGoalType, limb->positionWeightCurrent);
        target->SetIKRotationWeight(limb->IKGoalType, limb->rotationWeightCurrent);
        // Weights are sent even when switched off, so that a limb can fade out; only the goal's
        // place is held back.
        if (!isIKActive) continue;
        if (const Transform* goal = limb->GoalObjectTransform.Get()) {
            target->SetIKPosition(limb->IKGoalType, goal->Position());
            target->SetIKRotation(limb->IKGoalType, goal->Rotation());
        }
    }
    if (isLookAtActive && target)
        if (const Transform* look = LookObj.Get()) target->SetLookAtPosition(look->Position());
    if (LookAtSettings.SmoothTransitions)
        lookAtWeightCurrent =
            math::MoveTowards(lookAtWeightCurrent, isLookAtActive ? LookAtWeight : 0.0f,
                              dt * LookAtSettings.SmoothSpeedMultiplier);
    if (target) target->SetLookAtWeight(lookAtWeightCurrent);
}

void IKCharUpdater::Reflect(Fields& f) {
    f("animator", animator);
    f("IKGoalsSettings", IKGoalsSettings);
    f("leftFoot", leftFoot);
    f("rightFoot", rightFoot);
    f("leftHand", leftHand);
    f("rightHand", rightHand);
    f("LookAtSettings", LookAtSettings);
    f("LookAtWeight", LookAtWeight);
    f("LookObj", LookObj);
}

DUORUN_REGISTER_COMPONENT(IKCharUpdater)

}  // namespace duorun
