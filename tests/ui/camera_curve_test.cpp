#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "host/core/game_object.h"
#include "host/core/transform.h"
#include "host/core/world.h"
#include "host/render/animation_curve.h"
#include "host/render/camera.h"
#include "host/ui/screen_input.h"

namespace duorun {
namespace {

void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// The member initialisers run before the constructor body, so the object and camera exist when it
// configures them. They must stay in this order, as each is made from the one before.
class CameraTest : public ::testing::Test {
protected:
    CameraTest() {
        world.Get<InputState>().SetScreen(1000, 500, 0);
        object.SetTag(Camera::kMainCameraTag);
        camera.SetFieldOfView(90.0f);
    }
    World world;
    GameObject& object = world.CreateObject("camera");
    Camera& camera = object.AddComponent<Camera>();
};

TEST_F(CameraTest, ProjectsToPixelsFromTheBottomLeftWithDepth) {
    // 90 degrees vertically: at 10 units ahead the view is 20 units high and 40 wide.
    ExpectNear(camera.WorldToScreenPoint({0, 0, 10}), {500, 250, 10});
    // Half the view is 20 wide and 10 high at this depth: x = 500 + 10 / 20 * 500 = 750 and y =
    // 250 + 5 / 10 * 250 = 375. The z returned is the distance ahead, not a normalised depth.
    ExpectNear(camera.WorldToScreenPoint({10, 5, 10}), {750, 375, 10});
    ExpectNear(camera.WorldToScreenPoint({-20, -10, 10}), {0, 0, 10});
    ExpectNear(camera.WorldToViewportPoint({20, 10, 10}), {1, 1, 10});
}

TEST_F(CameraTest, FollowsItsTransform) {
    object.GetTransform().SetPosition({100, 0, 0});
    object.GetTransform().SetEulerAngles({0, 90, 0});  // looking along +X
    ExpectNear(camera.WorldToScreenPoint({110, 0, 0}), {500, 250, 10});
    // +Z is now to the camera's left.
    EXPECT_LT(camera.WorldToScreenPoint({110, 0, 5}).x, 500.0f);
    // Scaling the object must not change the picture: the same point still lands at the centre
    // with depth 10.
    object.GetTransform().SetLocalScale({3, 3, 3});
    ExpectNear(camera.WorldToScreenPoint({110, 0, 0}), {500, 250, 10});
}

TEST_F(CameraTest, PointsBehindOrBesideTheCameraStayFinite) {
    EXPECT_LT(camera.WorldToScreenPoint({0, 0, -10}).z, 0.0f);
    const Vector3 inPlane = camera.WorldToScreenPoint({5, 5, 0});
    EXPECT_TRUE(std::isfinite(inPlane.x) && std::isfinite(inPlane.y) && std::isfinite(inPlane.z));
    // Up and to the right of the eye, in its own plane: far off the top right, as a point just
    // ahead there would be, not mirrored to the bottom left.
    EXPECT_GT(inPlane.x, 1000.0f);
    EXPECT_GT(inPlane.y, 500.0f);
    const Vector3 atEye = camera.WorldToScreenPoint({0, 0, 0});
    EXPECT_TRUE(std::isfinite(atEye.x) && std::isfinite(atEye.y));
}

TEST_F(CameraTest, OrthographicAndScreenToWorldRoundTrip) {
    camera.SetOrthographic(true);
    // The size is half the view's height, so the half width is 5 * 1000 / 500 = 10 and the point
    // lies on the top right corner.
    camera.SetOrthographicSize(5.0f);
    ExpectNear(camera.WorldToScreenPoint({10, 5, 3}), {1000, 500, 3});
    camera.SetOrthographic(false);
    object.GetTransform().SetPosition({1, 2, 3});
    object.GetTransform().SetEulerAngles({10, 20, 0});
    const Vector3 world{4, -1, 20};
    // The round trip works because the screen point keeps its depth in z. The local `world` here
    // is a point and hides the fixture's member.
    ExpectNear(camera.ScreenToWorldPoint(camera.WorldToScreenPoint(world)), world);
}

TEST_F(CameraTest, MainIsTheFirstEnabledTaggedCamera) {
    EXPECT_EQ(Camera::Main(), &camera);
    GameObject& other = world.CreateObject("other");
    other.SetTag(Camera::kMainCameraTag);
    Camera& second = other.AddComponent<Camera>();
    world.CreateObject("untagged").AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), &camera);
    camera.SetEnabled(false);
    EXPECT_EQ(Camera::Main(), &second);
    // The untagged camera is still enabled, so the null result shows that it is no fallback.
    other.SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    camera.SetEnabled(true);
    EXPECT_EQ(Camera::Main(), &camera);
}

TEST(AnimationCurve, EvaluatesHermiteSegmentsAndHoldsItsEnds) {
    const AnimationCurve line = AnimationCurve::Linear(0, 0, 2, 4);
    EXPECT_FLOAT_EQ(line.Evaluate(0.5f), 1.0f);
    EXPECT_FLOAT_EQ(line.Evaluate(1.5f), 3.0f);
    EXPECT_EQ(line.Evaluate(-1.0f), 0.0f);
    EXPECT_EQ(line.Evaluate(9.0f), 4.0f);
    EXPECT_EQ(line.Evaluate(std::nanf("")), 0.0f);

    const AnimationCurve ease = AnimationCurve::EaseInOut(0, 1, 1, 0);
    EXPECT_FLOAT_EQ(ease.Evaluate(0.5f), 0.5f);
    EXPECT_GT(ease.Evaluate(0.1f), 0.95f);

    // Keys given out of order are sorted; a key in the middle is hit exactly.
    const AnimationCurve three({{1, 5, 0, 0}, {0, 0, 0, 0}, {2, 0, 0, 0}});
    EXPECT_EQ(three.Keys()[0].time, 0.0f);
    EXPECT_FLOAT_EQ(three.Evaluate(1.0f), 5.0f);
    EXPECT_GT(three.Evaluate(0.9f), three.Evaluate(0.5f));

    AnimationCurve empty;
    EXPECT_EQ(empty.Evaluate(0.3f), 0.0f);
    EXPECT_EQ(empty.AddKey(1.0f, 7.0f), 0);
    EXPECT_EQ(empty.Evaluate(-3.0f), 7.0f);

    const float inf = std::numeric_limits<float>::infinity();
    const AnimationCurve step({{0, 1, 0, inf}, {1, 3, 0, 0}});
    EXPECT_EQ(step.Evaluate(0.99f), 1.0f);
    EXPECT_EQ(step.Evaluate(1.0f), 3.0f);
    // A stepped curve takes a middle key's value from that key's time on.
    const AnimationCurve stairs({{0, 1, 0, inf}, {1, 3, 0, inf}, {2, 5, 0, 0}});
    EXPECT_EQ(stairs.Evaluate(0.99f), 1.0f);
    EXPECT_EQ(stairs.Evaluate(1.0f), 3.0f);
    EXPECT_EQ(stairs.Evaluate(1.99f), 3.0f);

    // Two keys at one time do not divide by zero; the later in the list holds from that time.
    const AnimationCurve jump({{0, 0, 0, 0}, {1, 1, 0, 0}, {1, 2, 0, 0}, {2, 2, 0, 0}});
    EXPECT_EQ(jump.Evaluate(1.0f), 2.0f);

    // Removing a key takes that one; an index out of range removes nothing.
    AnimationCurve hill({{0, 0, 0, 0}, {1, 5, 0, 0}, {2, 0, 0, 0}, {3, 8, 0, 0}});
    hill.RemoveKey(-1);
    hill.RemoveKey(4);
    ASSERT_EQ(hill.Length(), 4);
    hill.RemoveKey(2);
    ASSERT_EQ(hill.Length(), 3);
    EXPECT_EQ(hill.Keys()[1].value, 5.0f);
    EXPECT_EQ(hill.Keys()[2].time, 3.0f);
    hill.RemoveKey(1);
    ASSERT_EQ(hill.Length(), 2);
    EXPECT_EQ(hill.Keys()[0].time, 0.0f);
    EXPECT_EQ(hill.Keys()[1].time, 3.0f);
    EXPECT_FLOAT_EQ(jump.Evaluate(0.5f), 0.5f);
}

}  // namespace
}  // namespace duorun
