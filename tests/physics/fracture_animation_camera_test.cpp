#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "host/render/animation.h"
#include "host/render/fracture.h"
#include "host/render/mesh_renderer.h"
#include "host/render/virtual_camera.h"
#include "physics_fixture.h"

namespace duorun::testing {
namespace {

using Fractures = PhysicsWorld;

TEST_F(Fractures, BreakingHidesTheMeshSwitchesCollidersOffAndLeavesDebris) {
    GameObject& block = world.CreateObject("block");
    block.GetTransform().SetPosition({1, 2, 3});
    auto& mesh = block.AddComponent<MeshRenderer>();
    auto& box = block.AddComponent<BoxCollider>();
    auto& ball = block.AddComponent<SphereCollider>();
    auto& fracture = block.AddComponent<MeshFracture>();
    fracture.SetPiecesCount(12);
    fracture.SetSeed(7);
    GameObject& child = block.CreateChild("label");
    auto& childCollider = child.AddComponent<BoxCollider>();
    // Moves the clock to 0.25, so the time recorded at the break can be told from a zero default.
    world.Step(0.25f);

    EXPECT_FALSE(fracture.IsBroken());
    EXPECT_EQ(fracture.Debris().pieces, 0);
    fracture.Fracture({1, 0, 3});
    EXPECT_TRUE(fracture.IsBroken());
    EXPECT_FALSE(mesh.IsVisible());
    EXPECT_FALSE(box.InSimulation());
    EXPECT_FALSE(ball.InSimulation());
    EXPECT_TRUE(childCollider.InSimulation());  // only the object's own colliders
    EXPECT_EQ(fracture.Debris().pieces, 12);
    EXPECT_EQ(fracture.Debris().seed, 7u);
    EXPECT_EQ(fracture.Debris().impulseOrigin, Vector3(1, 0, 3));
    EXPECT_EQ(fracture.Debris().position, Vector3(1, 2, 3));
    EXPECT_DOUBLE_EQ(fracture.Debris().brokenAt, 0.25);

    // A second request changes nothing, even after the mesh was shown again.
    mesh.SetEnabled(true);
    // Called without a point this time. If it broke the object again, the mesh would be hidden
    // once more and the recorded origin could change.
    fracture.Fracture();
    EXPECT_TRUE(mesh.IsVisible());
    EXPECT_EQ(fracture.Debris().impulseOrigin, Vector3(1, 0, 3));
}

TEST_F(Fractures, BrokenObstacleIsNoLongerMetOrHit) {
    GameObject& runner = Sphere("runner", {0, 0, -5}, 0.5f, true);
    GameObject& obstacle = Box("obstacle", {0, 0, 0});
    auto& fracture = obstacle.AddComponent<MeshFracture>();
    // Broken before any step has run: the ray below already misses, and the runner placed on the
    // same spot hears nothing in the next step.
    fracture.Fracture();
    RayHit hit;
    EXPECT_FALSE(physics().CastRayNearest({0, 5, 0}, {0, -1, 0}, hit));
    runner.GetTransform().SetPosition({0, 0, 0});
    StepOnce();
    EXPECT_TRUE(Heard(runner).empty());
}

TEST(Animations, PlayRunsTheDefaultClipForItsLength) {
    World world;
    auto& chest = world.CreateObject("chest").AddComponent<Animation>();
    chest.AddClip({"Open", 1.0f, AnimationWrap::Once});
    chest.AddClip({"Idle", 0.5f, AnimationWrap::Loop});
    EXPECT_FALSE(chest.Play());  // no default clip yet
    chest.SetClip("Missing");
    EXPECT_FALSE(chest.Play());
    EXPECT_FALSE(chest.IsPlaying());

    chest.SetClip("Open");
    world.Step(0.25f);  // starts the behaviour
    ASSERT_TRUE(chest.Play());
    EXPECT_TRUE(chest.IsPlaying("Open"));
    for (int i = 0; i < 3; ++i) world.Step(0.25f);
    EXPECT_TRUE(chest.IsPlaying());
    EXPECT_FLOAT_EQ(chest.Time(), 0.75f);
    world.Step(0.25f);
    EXPECT_FALSE(chest.IsPlaying());
    EXPECT_FLOAT_EQ(chest.NormalizedTime(), 1.0f);

    ASSERT_TRUE(chest.Play("Idle"));
    for (int i = 0; i < 3; ++i) world.Step(0.25f);
    EXPECT_TRUE(chest.IsPlaying("Idle"));
    EXPECT_FLOAT_EQ(chest.Time(), 0.25f);

    // A clip of no length is at its start while it plays and at its end once done.
    chest.AddClip({"Blink", 0.0f, AnimationWrap::Once});
    ASSERT_TRUE(chest.Play("Blink"));
    EXPECT_EQ(chest.NormalizedTime(), 0.0f);
    world.Step(0.25f);
    EXPECT_FALSE(chest.IsPlaying());
    EXPECT_EQ(chest.NormalizedTime(), 1.0f);
    ASSERT_TRUE(chest.Play("Idle"));

    // A clip added again under its name takes the old one's place.
    chest.AddClip({"Open", 2.0f, AnimationWrap::Once});
    ASSERT_EQ(chest.Clips().size(), 3u);
    EXPECT_EQ(chest.Clips()[0].length, 2.0f);
    EXPECT_EQ(chest.Clips()[1].name, "Idle");
    EXPECT_EQ(chest.Clips()[2].name, "Blink");
}

TEST(Animations, TimeFollowsTheTimeScale) {
    World world;
    auto& anim = world.CreateObject("a").AddComponent<Animation>();
    anim.AddClip({"Spin", 2.0f});
    anim.SetClip("Spin");
    anim.SetPlayAutomatically(true);
    // The component was already on its object when automatic play was set. Switching it off and on
    // is what starts the clip here, with no call to Play and before any step.
    anim.SetEnabled(false);
    anim.SetEnabled(true);
    EXPECT_TRUE(anim.IsPlaying());
    world.Step(0.0f);  // starts the behaviour
    world.GetTime().SetTimeScale(0.0f);
    // A frame of a full second, but at time scale 0 none of it reaches the clip.
    world.Step(1.0f);
    EXPECT_FLOAT_EQ(anim.Time(), 0.0f);
}

// Moves its object in the ordinary update, before any late update.
class Mover : public Behaviour {
public:
    Vector3 velocity{0, 0, 0};

protected:
    void OnUpdate() override {
        Transform& t = GetTransform();
        t.SetPosition(t.Position() + velocity * GetWorld().GetTime().DeltaTime());
    }
};

TEST(VirtualCameras, FollowTheTargetWithOffsetAndPerAxisDamping) {
    World world;
    GameObject& target = world.CreateObject("target");
    auto& mover = target.AddComponent<Mover>();
    auto& camera = world.CreateObject("camera").AddComponent<VirtualCamera>();
    camera.SetFollowOffset({0, 5, -10});
    camera.SetDamping({1, 0, 0});
    camera.SetFollow(&target.GetTransform());
    world.Step(0.1f);
    // The first target is met at once.
    EXPECT_EQ(camera.GetTransform().Position(), Vector3(0, 5, -10));

    // A sideways jump of the target is 99% made up after one second of x damping; a rise in y
    // (no damping) is followed rigidly in the same frame, after the target's own update.
    target.GetTransform().SetPosition({10, 0, 0});
    mover.velocity = {0, 1, 0};
    for (int i = 0; i < 10; ++i) world.Step(0.1f);
    const Vector3 p = camera.GetTransform().Position();
    EXPECT_NEAR(p.x, 9.9f, 1e-3f);
    EXPECT_NEAR(p.y, target.GetTransform().Position().y + 5.0f, 1e-4f);
    EXPECT_FLOAT_EQ(p.z, -10.0f);

    // A new damping, and a frame of another length, count from the next frame on.
    const auto jumpTo = [&](float x) {
        target.GetTransform().SetPosition({x, target.GetTransform().Position().y, 0});
    };
    camera.SetXDamping(0.0f);
    jumpTo(20.0f);
    world.Step(0.1f);
    EXPECT_FLOAT_EQ(camera.GetTransform().Position().x, 20.0f);
    camera.SetXDamping(1.0f);
    jumpTo(30.0f);
    world.Step(0.3f);
    const float after = 20.0f + 10.0f * (1.0f - std::pow(0.01f, 0.3f));
    EXPECT_NEAR(camera.GetTransform().Position().x, after, 1e-3f);
    jumpTo(40.0f);
    world.Step(0.1f);
    EXPECT_NEAR(camera.GetTransform().Position().x,
                after + (40.0f - after) * (1.0f - std::pow(0.01f, 0.1f)), 1e-3f);
    // A frame of another length whose bits differ from the last one's in the lowest byte by
    // just one (and higher up): it is caught up over its own length.
    const float last = 0.1f;
    std::uint32_t bits;
    std::memcpy(&bits, &last, sizeof bits);
    bits += 0x00400001u;
    float longer;
    std::memcpy(&longer, &bits, sizeof longer);
    const float from = camera.GetTransform().Position().x;
    jumpTo(50.0f);
    world.Step(longer);
    EXPECT_NEAR(camera.GetTransform().Position().x,
                from + (50.0f - from) * (1.0f - std::pow(0.01f, longer)), 1e-3f);
}

// Snapping with nothing to follow does nothing: the first target given later is still met
// at once, not caught up with.
TEST(VirtualCameras, ASnapWithoutATargetLeavesTheFirstTargetToBeMetAtOnce) {
    World world;
    GameObject& target = world.CreateObject("target");
    target.GetTransform().SetPosition({30, 0, 0});
    auto& camera = world.CreateObject("camera").AddComponent<VirtualCamera>();
    camera.SetFollowOffset({0, 5, -10});
    camera.SetDamping({1, 1, 1});
    camera.SnapToTarget();
    EXPECT_EQ(camera.GetTransform().Position(), Vector3(0, 0, 0));
    camera.SetFollow(&target.GetTransform());
    world.Step(0.1f);
    EXPECT_EQ(camera.GetTransform().Position(), Vector3(30, 5, -10));
}

TEST(VirtualCameras, OffsetTurnsWithTheTargetHeading) {
    World world;
    GameObject& target = world.CreateObject("target");
    target.GetTransform().SetEulerAngles({0, 90, 0});  // heading +x
    auto& camera = world.CreateObject("camera").AddComponent<VirtualCamera>();
    camera.SetBinding(CameraBinding::TargetYaw);
    camera.SetFollowOffset({0, 2, -4});
    camera.SetFollow(&target.GetTransform());
    world.Step(0.1f);
    const Vector3 p = camera.GetTransform().Position();
    // Four behind a target that heads along +x is x = -4. An offset that ignored the heading would
    // leave the camera at z = -4 instead.
    EXPECT_NEAR(p.x, -4.0f, 1e-4f);
    EXPECT_NEAR(p.y, 2.0f, 1e-4f);
    EXPECT_NEAR(p.z, 0.0f, 1e-4f);
}

}  // namespace
}  // namespace duorun::testing
