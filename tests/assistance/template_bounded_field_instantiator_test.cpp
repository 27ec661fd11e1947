/*
 * Checks the component that fills a box around its object with copies of a template. The fixture
 * sets up a template, a field object at (5, 5, 5) and a sink that captures the log. Instantiate
 * replaces the field's children with a new batch, through a given function when one is set, and
 * reports an error when there is no template.
 */
#include <gtest/gtest.h>

#include <memory>

#include "assistance/template_bounded_field_instantiator.h"
#include "host/core/world.h"

namespace duorun {
namespace {

class FieldInstantiator : public ::testing::Test {
protected:
    FieldInstantiator() {
        world.GetLog().SetSink(log);
        field.GetTransform().SetPosition({5, 5, 5});
        instantiator.template_ = &templateObject;
        instantiator.quantity = 30;
        // Extents are half sizes, so copies may lie up to 1, 2 and 3 away from the centre on the
        // three axes.
        instantiator.bounds.extents = {1, 2, 3};
    }

    World world;
    std::shared_ptr<CapturingLogSink> log = std::make_shared<CapturingLogSink>();
    GameObject& templateObject = world.CreateObject("rock", &world.TemplateScene());
    GameObject& field = world.CreateObject("field");
    TemplateBoundedFieldInstantiator& instantiator =
        field.AddComponent<TemplateBoundedFieldInstantiator>();
};

TEST_F(FieldInstantiator, DefaultsSpanFiftyOnEachAxis) {
    const TemplateBoundedFieldInstantiator::Bounds bounds;
    EXPECT_EQ(bounds.Min(), Vector3(-25, -25, -25));
    EXPECT_EQ(bounds.Size(), Vector3(50, 50, 50));
    EXPECT_EQ(TemplateBoundedFieldInstantiator().quantity, 10000);
}

TEST_F(FieldInstantiator, PlacesCopiesInTheBoxAroundItselfWithoutRotation) {
    // The field is turned to show that neither the copies nor the box follow it. A box turned by
    // 45 degrees would let x offsets reach (1 + 3) * 0.707, about 2.83, beyond the limit of 1.
    field.GetTransform().SetRotation(math::Euler(0, 45, 0));
    instantiator.Instantiate();
    Transform& self = field.GetTransform();
    ASSERT_EQ(self.ChildCount(), 30);
    for (int i = 0; i < self.ChildCount(); ++i) {
        const Transform& copy = self.Child(i);
        const Vector3 offset = copy.Position() - Vector3(5, 5, 5);
        EXPECT_LE(std::abs(offset.x), 1.0f + 1e-5f);
        EXPECT_LE(std::abs(offset.y), 2.0f + 1e-5f);
        EXPECT_LE(std::abs(offset.z), 3.0f + 1e-5f);
        EXPECT_LT(math::Angle(copy.Rotation(), math::Identity()), 1e-2f);
        EXPECT_EQ(copy.GetGameObject().Name(), "rock");
    }
}

TEST_F(FieldInstantiator, RunningTwiceLeavesOnlyTheSecondBatch) {
    instantiator.Instantiate();
    const Ref<GameObject> firstCopy(&field.GetTransform().Child(0).GetGameObject());
    instantiator.Instantiate();
    // The count is taken after a step, by which time the first batch has to be gone: 30 children,
    // not 60.
    world.Step(0.1f);
    EXPECT_FALSE(firstCopy);
    EXPECT_EQ(field.GetTransform().ChildCount(), 30);
}

TEST_F(FieldInstantiator, UsesTheGivenInstantiateFunction) {
    int made = 0;
    instantiator.quantity = 4;
    // Called once per copy. It has to place the copy and put it under the given parent itself, and
    // it returns the new object.
    instantiator.instantiate = [&](GameObject& original, const Vector3& position, const Quaternion&,
                                   Transform& parent) {
        ++made;
        EXPECT_EQ(&original, &templateObject);
        GameObject& copy = parent.GetGameObject().CreateChild("made");
        copy.GetTransform().SetPosition(position);
        return &copy;
    };
    instantiator.Instantiate();
    EXPECT_EQ(made, 4);
    EXPECT_EQ(field.GetTransform().Child(3).GetGameObject().Name(), "made");
}

// The missing template has to be noticed before the old children are cleared, or a wrong setup
// would cost the existing content.
TEST_F(FieldInstantiator, WithoutATemplateItReportsAndKeepsTheChildren) {
    field.CreateChild("kept");
    instantiator.template_ = nullptr;
    instantiator.Instantiate();
    world.Step(0.1f);
    EXPECT_EQ(field.GetTransform().ChildCount(), 1);
    EXPECT_TRUE(log->Contains(LogLevel::Error, "no template assigned"));
}

}  // namespace
}  // namespace duorun
