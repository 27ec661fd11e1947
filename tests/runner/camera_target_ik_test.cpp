// The camera target's three moments and locked axes, and the character IK weights, goals and
// look-at as the animator receives them.
#include <gtest/gtest.h>

#include "host/core/world.h"
#include "host/render/animator.h"
#include "runner/camera_target.h"
#include "runner/ik_char_updater.h"

namespace duorun {
namespace {

// One world with a camera and its target. No coordinate is shared between the two positions, so
// the result shows which axes followed. The world is declared before the pointers and is ready
// when the constructor body fills them in.
struct Follow {
    Follow() {
        target = &world.CreateObject("Player").GetTransform();
        target->SetPosition({1, 2, 3});
        target->SetRotation(math::Euler(0, 90, 0));
        camera = &world.CreateObject("CameraTarget").AddComponent<CameraTarget>();
        camera->GetTransform().SetPosition({10, 20, 30});
        camera->Target = target;
    }
    Vector3 At() const { return camera->GetTransform().Position(); }

    World world;
    Transform* target = nullptr;
    CameraTarget* camera = nullptr;
};

TEST(CameraTargets, FollowsAtTheChosenMomentOnly) {
    for (auto method : {CameraUpdateMethod::AfterAllUpdates, CameraUpdateMethod::EveryFrame,
                        CameraUpdateMethod::EveryPhysicsStep}) {
        // A new world for each moment puts the camera back at its start, so a follow from an
        // earlier round cannot pass for one in this round.
        Follow f;
        f.camera->SetCameraUpdateMethod(method);
        // a frame too short for a physics step
        f.world.Step(0.001f);
        const bool followed = f.At() == Vector3(1, 2, 3);
        // After the short frame the two frame-based moments must have followed and the
        // physics-based one must not have.
        EXPECT_EQ(followed, method != CameraUpdateMethod::EveryPhysicsStep)
            << static_cast<int>(method);
        // 0.05 s is long enough for a physics step, so all three moments end at the target.
        f.world.Step(0.05f);
        EXPECT_EQ(f.At(), Vector3(1, 2, 3)) << "a physics step or a frame follows";
    }
    EXPECT_EQ(CameraTarget::Instance(), nullptr) << "each world had its own";
}

TEST(CameraTargets, LockedAxesKeepTheirOwnCoordinateAndRotationFollowsOnRequest) {
    Follow f;
    // The arguments lock x, y and z in that order. With x and z locked the camera keeps 10 and 30
    // and takes y = 2 from the target. UpdatePosition is called directly, so the chosen moment
    // plays no part.
    f.camera->SetLockAxis(true, false, true);
    f.camera->UpdatePosition();
    EXPECT_EQ(f.At(), Vector3(10, 2, 30));
    EXPECT_FLOAT_EQ(f.camera->GetTransform().EulerAngles().y, 0.0f);
    f.camera->FollowRotation = true;
    f.camera->UpdatePosition();
    EXPECT_NEAR(f.camera->GetTransform().EulerAngles().y, 90.0f, 1e-3f);

    Follow still;
    still.camera->SetLockAxis(true, true, true);
    still.world.Step(0.05f);
    EXPECT_EQ(still.At(), Vector3(10, 20, 30));
    // The axes are unlocked together with clearing the target; otherwise the locks alone would
    // explain why the camera stays.
    still.camera->Target = nullptr;
    still.camera->SetLockAxis(false, false, false);
    still.world.Step(0.05f);
    EXPECT_EQ(still.At(), Vector3(10, 20, 30)) << "no target, no move";
}

// A character with its left hand driven towards a goal and the other limbs left at their defaults.
// One smoothing choice and speed apply to both the goals and the look-at.
struct Character {
    Character(bool smooth, float multiplier = 1.0f) {
        GameObject& body = world.CreateObject("Character");
        // Kept inactive while the references and settings are filled in, so that enabling at the
        // end already finds them complete.
        body.SetActive(false);
        animator = &body.AddComponent<Animator>();
        ik = &body.AddComponent<IKCharUpdater>();
        ik->animator = animator;
        ik->IKGoalsSettings.SmoothTransitions = smooth;
        ik->IKGoalsSettings.SmoothSpeedMultiplier = multiplier;
        ik->LookAtSettings.SmoothTransitions = smooth;
        ik->LookAtSettings.SmoothSpeedMultiplier = multiplier;
        goal = &world.CreateObject("Goal").GetTransform();
        goal->SetPosition({0, 0, 2});
        IKGoalToObjectMap& hand = ik->MutableLimb(AvatarIKGoal::LeftHand);
        hand.UpdateGoal = true;
        hand.IKGoalType = AvatarIKGoal::LeftHand;
        hand.GoalObjectTransform = goal;
        // Two different weights, so that mixing up position and rotation would show.
        hand.PositionWeight = 0.8f;
        hand.RotationWeight = 0.5f;
        look = &world.CreateObject("Look").GetTransform();
        look->SetPosition({4, 5, 6});
        body.SetActive(true);
    }
    // Reads what the animator was handed, not what the updater holds itself.
    const Animator::Goal& Hand() const { return animator->GetGoal(AvatarIKGoal::LeftHand); }

    World world;
    Animator* animator = nullptr;
    IKCharUpdater* ik = nullptr;
    Transform* goal = nullptr;
    Transform* look = nullptr;
};

TEST(CharacterIK, WeightsSwitchAtOnceAndGoalsAreHandedOverOnlyWhileActive) {
    Character c(false);
    c.ik->SetIKActive(true);
    c.world.Step(0.1f);
    EXPECT_FLOAT_EQ(c.Hand().positionWeight, 0.8f);
    EXPECT_FLOAT_EQ(c.Hand().rotationWeight, 0.5f);
    EXPECT_EQ(c.Hand().position, Vector3(0, 0, 2));
    // One step hands over one position. The count must still be 1 after the next step, which runs
    // with IK off and takes the weight to 0.
    EXPECT_EQ(c.Hand().positionsGiven, 1);
    EXPECT_EQ(c.animator->GetGoal(AvatarIKGoal::RightFoot).positionsGiven, 0)
        << "a limb that is not driven";
    c.ik->SetIKActive(false);
    c.world.Step(0.1f);
    EXPECT_FLOAT_EQ(c.Hand().positionWeight, 0.0f);
    EXPECT_EQ(c.Hand().positionsGiven, 1);
}

TEST(CharacterIK, SmoothWeightsGlideAndGoalsStopWhenSwitchedOff) {
    Character c(true, 2.0f);
    c.ik->SetIKActive(true);
    c.ik->SetLookAtActive(true, c.look);
    // Each step moves a weight by 2 * 0.1 = 0.2. Five steps bring the look-at to 1, while the hand
    // reaches its 0.8 after four and must stop there.
    for (int i = 0; i < 5; ++i) c.world.Step(0.1f);
    EXPECT_FLOAT_EQ(c.Hand().positionWeight, 0.8f);
    EXPECT_FLOAT_EQ(c.animator->LookAtWeight(), 1.0f) << "0 to 1 in half a second at 2 per second";
    EXPECT_EQ(c.animator->LookAtPosition(), Vector3(4, 5, 6));
    const int given = c.Hand().positionsGiven;
    c.ik->SetIKActive(false);
    c.world.Step(0.1f);
    // One step down from 0.8 gives 0.6. The weight still glides, but the goal count must stand
    // still from the moment of switching off.
    EXPECT_NEAR(c.Hand().positionWeight, 0.6f, 1e-5f) << "gliding to 0";
    EXPECT_EQ(c.Hand().positionsGiven, given) << "no goals while switched off";
    // Three steps would do for the remaining 0.6. The two extra ones show that the weight stops at
    // 0.
    for (int i = 0; i < 5; ++i) c.world.Step(0.1f);
    EXPECT_FLOAT_EQ(c.Hand().positionWeight, 0.0f);
}

TEST(CharacterIK, LookAtWithoutAnObjectStaysOffAndAtOnceMeansFullWeight) {
    Character c(false);
    // Set apart from 1 so the test can tell which weight the animator receives without smoothing.
    c.ik->LookAtWeight = 0.3f;
    // Switching on without an object is refused here, unlike on enabling, which the next test
    // covers.
    c.ik->SetLookAtActive(true);
    EXPECT_FALSE(c.ik->IsLookAtActive());
    c.ik->SetLookAtActive(true, c.look);
    EXPECT_TRUE(c.ik->IsLookAtActive());
    c.world.Step(0.1f);
    EXPECT_FLOAT_EQ(c.animator->LookAtWeight(), 1.0f) << "not LookAtWeight";
    EXPECT_EQ(c.animator->LookAtPositionsGiven(), 1);
}

TEST(CharacterIK, EnablingSwitchesBothBlocksAsSet) {
    World world;
    // Built by hand because IsActiveOnEnable has to be set before the body becomes active, and the
    // Character helper activates it in its constructor.
    GameObject& body = world.CreateObject("Character");
    body.SetActive(false);
    auto& animator = body.AddComponent<Animator>();
    auto& ik = body.AddComponent<IKCharUpdater>();
    ik.animator = &animator;
    ik.IKGoalsSettings.IsActiveOnEnable = true;
    ik.LookAtSettings.IsActiveOnEnable = true;
    body.SetActive(true);
    EXPECT_TRUE(ik.IsIKActive());
    EXPECT_TRUE(ik.IsLookAtActive()) << "enabling switches without the look-object check";
    // No step has run yet, so enabling itself must have brought the weight of this untouched limb
    // to 1.
    EXPECT_FLOAT_EQ(ik.LeftFoot().PositionWeightCurrent(), 1.0f);
}

}  // namespace
}  // namespace duorun
