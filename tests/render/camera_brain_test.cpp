// The camera brain puts the main camera where the live virtual camera stands: the first one, in
// the order of the world's lookups, on an object active in the hierarchy.
#include <gtest/gtest.h>

#include "host/core/game_object.h"
#include "host/core/transform.h"
#include "host/core/world.h"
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
