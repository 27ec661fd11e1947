// The camera brain puts the main camera where the live virtual camera stands: the first one, in
// the order of the world's lookups, on an object active in the hierarchy.
#include <gtest/gtest.h>

#include "host/core/game_object.h"
#include "host/core/transform.h"
#include "host/core/world.h"
#include "host/render/camera.h"
#include "host/render/camera_anchor.h"
#include "host/render/camera_brain.h"
#include "host/render/virtual_camera.h"

namespace duorun {
namespace {

struct Rigs {
    World world;
    GameObject& camera = world.CreateObject("Main Camera");
    CameraBrain& brain = camera.AddComponent<CameraBrain>();

    VirtualCamera& Rig(GameObject& object, const Vector3& at) {
        object.GetTransform().SetPosition(at);
        return object.AddComponent<VirtualCamera>();
    }
    Vector3 Seen() {
        world.Step(1.0f / 60.0f);
        return camera.GetTransform().Position();
    }
};

// An anchor holds its object at its offset in the main camera's view, turned with the camera
// by its own angles, from when it is enabled and after each frame.
TEST(CameraAnchor, HoldsItsObjectInTheMainCamerasView) {
    World world;
    GameObject& eye = world.CreateObject("Main Camera");
    eye.SetTag(Camera::kMainCameraTag);
    eye.AddComponent<Camera>();
    eye.GetTransform().SetPosition({1, 2, 3});
    eye.GetTransform().SetRotation(math::Euler(0, 90, 0));
    GameObject& confetti = world.CreateObject("Confetti");
    confetti.SetActive(false);
    CameraAnchor& anchor = confetti.AddComponent<CameraAnchor>();
    anchor.SetOffset({0, 1, 5});
    anchor.SetEulerAngles({0, 0, 30});
    const auto expectHeld = [&] {
        const Transform& t = confetti.GetTransform();
        const Quaternion turn = eye.GetTransform().Rotation();
        const Vector3 at = eye.GetTransform().Position() + turn * Vector3(0, 1, 5);
        EXPECT_LT(glm::length(t.Position() - at), 1e-4f);
        EXPECT_LT(math::Angle(t.Rotation(), turn * math::Euler(0, 0, 30)), 1e-2f);
    };
    confetti.SetActive(true);
    expectHeld();
    eye.GetTransform().SetRotation(math::Euler(0, -45, 0));
    eye.GetTransform().SetPosition({-4, 0, 0});
    world.Step(1.0f / 60.0f);
    expectHeld();
}

TEST(CameraBrain, FollowsTheFirstLiveRigInLookupOrder) {
    Rigs r;
    EXPECT_EQ(r.Seen(), Vector3(0, 0, 0));  // no rig: the camera stays
    GameObject& first = r.world.CreateObject("First");
    GameObject& second = r.world.CreateObject("Second");
    r.Rig(second, {0, 0, 2});
    EXPECT_EQ(r.Seen(), Vector3(0, 0, 2));
    VirtualCamera& a = r.Rig(first.CreateChild("Arm"), {0, 0, 1});
    EXPECT_EQ(r.Seen(), Vector3(0, 0, 1));  // earlier in hierarchy order, though made later
    first.SetActive(false);
    EXPECT_EQ(r.Seen(), Vector3(0, 0, 2));
    first.SetActive(true);
    a.GetTransform().SetPosition({0, 0, 3});
    EXPECT_EQ(r.Seen(), Vector3(0, 0, 3));
    // The first live rig disabled: the camera holds still rather than taking the next one.
    a.SetEnabled(false);
    a.GetTransform().SetPosition({0, 0, 4});
    EXPECT_EQ(r.Seen(), Vector3(0, 0, 3));
    r.world.Destroy(first);
    EXPECT_EQ(r.Seen(), Vector3(0, 0, 2));
    r.world.Destroy(second);
    r.world.Step(1.0f / 60.0f);
    EXPECT_EQ(r.Seen(), Vector3(0, 0, 2));
}

// The rotation is set again only when it would change something: a rig that turns, a parent
// of the camera that turns, or the camera turned by anything else are all followed.
TEST(CameraBrain, TakesTheRigsTurnsWhateverTurnedSinceTheLastFrame) {
    Rigs r;
    GameObject& holder = r.world.CreateObject("Holder");
    r.camera.GetTransform().SetParent(&holder.GetTransform());
    GameObject& arm = r.world.CreateObject("Arm");
    r.Rig(arm, {0, 0, 1});
    const auto facing = [&] { return r.camera.GetTransform().Rotation() * Vector3(0, 0, 1); };
    const auto expectFacing = [&](const Vector3& expected) {
        r.Seen();
        const Vector3 f = facing();
        EXPECT_NEAR(f.x, expected.x, 1e-5f);
        EXPECT_NEAR(f.y, expected.y, 1e-5f);
        EXPECT_NEAR(f.z, expected.z, 1e-5f);
    };
    expectFacing({0, 0, 1});
    expectFacing({0, 0, 1});
    arm.GetTransform().SetRotation(math::Euler(0, 90, 0));
    expectFacing({1, 0, 0});
    holder.GetTransform().SetRotation(math::Euler(0, -90, 0));
    expectFacing({1, 0, 0});
    r.camera.GetTransform().SetLocalRotation(math::Euler(30, 0, 0));
    expectFacing({1, 0, 0});
    // The rig and the camera's parent turning in the same frame.
    arm.GetTransform().SetRotation(math::Euler(0, 180, 0));
    holder.GetTransform().SetRotation(math::Euler(0, 45, 0));
    expectFacing({0, 0, -1});
    EXPECT_LT(glm::length(r.camera.GetTransform().Position() - Vector3(0, 0, 1)), 1e-5f);
}

TEST(CameraBrain, TakesTheRigOfTheSceneLoadedFirstAndIgnoresTemplatesAndScenesBeingBuilt) {
    Rigs r;
    Scene& building = r.world.CreateScene("Building", -1, false);
    r.Rig(r.world.CreateObject("Built", &building), {0, 0, 5});
    r.Rig(r.world.CreateObject("Template", &r.world.TemplateScene()), {0, 0, 6});
    EXPECT_EQ(r.Seen(), Vector3(0, 0, 0));
    Scene& later = r.world.CreateScene("Later");
    r.Rig(r.world.CreateObject("Kept", &later), {0, 0, 7});
    EXPECT_EQ(r.Seen(), Vector3(0, 0, 7));
    r.world.FinishSceneLoad(building);  // loaded after `later`
    EXPECT_EQ(r.Seen(), Vector3(0, 0, 7));
    r.world.UnloadSceneNow(later);
    EXPECT_EQ(r.Seen(), Vector3(0, 0, 5));
}

}  // namespace
}  // namespace duorun
