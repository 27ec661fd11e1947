/*
 * Checks the components that move, turn and scale an object by a random amount from a range.
 * Calling Shift applies one change at once; with shiftOnStart it happens during the world's first
 * step. Where an exact result matters, the range has equal bounds, which fixes the amount, or a
 * second generator with a copied state predicts it.
 */
#include <gtest/gtest.h>

#include "assistance/transform_position_shifter.h"
#include "assistance/transform_prs_shifter.h"
#include "assistance/transform_rotation_shifter.h"
#include "assistance/transform_scale_shifter.h"
#include "host/core/world.h"

namespace duorun {
namespace {

// A quaternion and its negative stand for the same rotation, so the sign of the dot product is
// dropped: 1 and -1 both mean equal.
bool SameRotation(const Quaternion& a, const Quaternion& b) {
    return std::abs(std::abs(glm::dot(a, b)) - 1.0f) < 1e-5f;
}

class Shifters : public ::testing::Test {
protected:
    // The parent is moved and scaled so that local and world offsets give different results; with
    // a plain parent a mix-up would pass unnoticed.
    Shifters() {
        parent.GetTransform().SetPosition({10, 0, 0});
        parent.GetTransform().SetLocalScale({2, 2, 2});
        world.GetRandom().InitState(3);
    }

    // Has to stay the first member: the two references below are initialised from it in
    // declaration order.
    World world;
    GameObject& parent = world.CreateObject("parent");
    GameObject& object = parent.CreateChild("object");
};

TEST_F(Shifters, PositionOffsetIsLocalOrWorld) {
    auto& localShift = object.AddComponent<TransformPositionShifter>();
    localShift.range = RangeVector3({1, 2, 3}, {1, 2, 3});
    localShift.Shift();
    EXPECT_EQ(object.GetTransform().LocalPosition(), Vector3(1, 2, 3));

    localShift.local = false;
    // The object is now at (10, 0, 0) + 2 * (1, 2, 3) = (12, 4, 6). A world shift leads to (13, 6,
    // 9); a local one would add (2, 4, 6) instead.
    const Vector3 before = object.GetTransform().Position();
    localShift.Shift();
    const Vector3 moved = object.GetTransform().Position() - before;
    EXPECT_NEAR(glm::length(moved - Vector3(1, 2, 3)), 0.0f, 1e-5f);
}

TEST_F(Shifters, ShiftsOnStartThenRemovesItselfAndKeepsTheObject) {
    // The third case shows that removal follows a shift, not the start: without a shift on start
    // the component stays although autoDestroyOnshift is set.
    const struct {
        bool shiftOnStart, autoDestroy, shifted, remains;
    } cases[] = {
        {true, true, true, false},
        {true, false, true, true},
        {false, true, false, true},
    };
    for (const auto& c : cases) {
        GameObject& target = world.CreateObject("target");
        auto& shifter = target.AddComponent<TransformPositionShifter>();
        shifter.range = RangeVector3({0, 1, 0}, {0, 1, 0});
        shifter.shiftOnStart = c.shiftOnStart;
        shifter.autoDestroyOnshift = c.autoDestroy;
        // The reference turns false once its object is destroyed, so this tells the removal of the
        // component from the loss of the whole object.
        const Ref<GameObject> targetRef(&target);
        world.Step(0.1f);
        ASSERT_TRUE(targetRef);
        EXPECT_EQ(target.GetTransform().Position().y, c.shifted ? 1.0f : 0.0f);
        EXPECT_EQ(target.GetComponent<TransformPositionShifter>() != nullptr, c.remains);
        // A second step must not shift again, even where the component is still there.
        world.Step(0.1f);
        EXPECT_EQ(target.GetTransform().Position().y, c.shifted ? 1.0f : 0.0f);
    }
}

TEST_F(Shifters, RotationTurnsAboutOwnOrWorldAxes) {
    Transform& t = object.GetTransform();
    parent.GetTransform().SetLocalScale({1, 1, 1});
    const Quaternion start = math::Euler(0, 90, 0);
    const Quaternion turn = math::Euler(30, 0, 0);
    auto& shifter = object.AddComponent<TransformRotationShifter>();
    shifter.range = RangeVector3({30, 0, 0}, {30, 0, 0});

    t.SetRotation(start);
    shifter.Shift();
    // Turning about the object's own axes puts the new turn on the right of the product, about the
    // world's axes on the left. The last check makes sure that the two orders differ for these
    // angles, or the test would prove nothing.
    EXPECT_TRUE(SameRotation(t.Rotation(), start * turn));

    shifter.space = Space::World;
    t.SetRotation(start);
    shifter.Shift();
    EXPECT_TRUE(SameRotation(t.Rotation(), turn * start));
    EXPECT_FALSE(SameRotation(start * turn, turn * start));
}

TEST_F(Shifters, UniformScalingAddsTheSameAmountToEveryAxis) {
    auto& shifter = object.AddComponent<TransformScaleShifter>();
    shifter.range = RangeVector3({0, 0, 0}, {1, 1, 1});
    for (int i = 0; i < 20; ++i) {
        object.GetTransform().SetLocalScale({1, 2, 3});
        shifter.Shift();
        // The amount is added, not multiplied: 0.5 on (1, 2, 3) gives (1.5, 2.5, 3.5), so the
        // proportions of the object change.
        const Vector3 added = object.GetTransform().LocalScale() - Vector3(1, 2, 3);
        EXPECT_NEAR(added.x, added.y, 1e-6f);
        EXPECT_NEAR(added.x, added.z, 1e-6f);
    }
    shifter.uniformScaling = false;
    object.GetTransform().SetLocalScale({1, 1, 1});
    Random reference;
    reference.SetState(world.GetRandom().GetState());
    shifter.Shift();
    const float x = reference.Range(0.0f, 1.0f);
    const float y = reference.Range(0.0f, 1.0f);
    const float z = reference.Range(0.0f, 1.0f);
    EXPECT_EQ(object.GetTransform().LocalScale(), Vector3(1 + x, 1 + y, 1 + z));
}

TEST_F(Shifters, PRSShiftsPositionThenRotationThenScale) {
    auto& shifter = object.AddComponent<TransformPRSShifter>();
    shifter.positionRange = RangeVector3({0, 0, 0}, {1, 1, 1});
    shifter.rotationRange = RangeVector3({0, 0, 0}, {90, 90, 90});
    shifter.localScaleRange = RangeVector3({0, 0, 0}, {2, 2, 2});
    Random reference;
    reference.SetState(world.GetRandom().GetState());
    shifter.Shift();

    Vector3 position, angles;
    // Seven numbers are drawn in a fixed order: three for the position, three for the angles and a
    // single one for the scale. Changing the order or the count would alter the result of each
    // seed.
    for (int i = 0; i < 3; ++i) position[i] = reference.Range(0.0f, 1.0f);
    for (int i = 0; i < 3; ++i) angles[i] = reference.Range(0.0f, 90.0f);
    // Written as a fraction times the width of the range, so that the rounding agrees with the
    // exact comparison below.
    const float scale = reference.Range(0.0f, 1.0f) * 2.0f;
    const Transform& t = object.GetTransform();
    EXPECT_EQ(t.LocalPosition(), position);
    EXPECT_TRUE(SameRotation(t.LocalRotation(), math::Euler(angles)));
    EXPECT_EQ(t.LocalScale(), Vector3(1 + scale));
}

}  // namespace
}  // namespace duorun
