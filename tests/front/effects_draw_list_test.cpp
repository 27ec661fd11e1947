// What the scene pass is given of the effects: a camera-facing square per live particle in the
// colour it shows, a band per trail segment in the trail's gradient, a sprite's rectangle with
// its gradient shader's two colours, all sorted far to near.
#include <gtest/gtest.h>

#include <memory>

#include "front/scene_draw_list.h"
#include "host/core/game_object.h"
#include "host/core/transform.h"
#include "host/core/world.h"
#include "host/render/camera.h"
#include "host/render/fracture.h"
#include "host/render/material.h"
#include "host/render/mesh_renderer.h"
#include "host/render/particle_system.h"
#include "host/render/particle_system_renderer.h"
#include "host/render/shader_property.h"
#include "host/render/sprite.h"
#include "host/render/sprite_renderer.h"
#include "host/render/trail_renderer.h"

namespace duorun {
namespace {

void ExpectNear(const Color& expected, const Color& actual, const char* what) {
    EXPECT_NEAR(expected.r, actual.r, 1e-5f) << what;
    EXPECT_NEAR(expected.g, actual.g, 1e-5f) << what;
    EXPECT_NEAR(expected.b, actual.b, 1e-5f) << what;
    EXPECT_NEAR(expected.a, actual.a, 1e-5f) << what;
}

// A world with a main camera at the origin looking along +z.
struct Scene {
    Scene() {
        GameObject& eye = world.CreateObject("Camera");
        eye.SetTag(Camera::kMainCameraTag);
        eye.AddComponent<Camera>();
    }
    World world;
    front::SceneDrawList list;
};

TEST(EffectsDrawList, EachParticleIsASquareFacingTheCameraInItsColour) {
    Scene s;
    GameObject& sparks = s.world.CreateObject("Sparks");
    sparks.GetTransform().SetPosition({0, 0, 10});
    ParticleSystem& system = sparks.AddComponent<ParticleSystem>();
    system.SetEmissionRate(0.0f);
    system.SetBursts({{0.0f, 4}});
    system.SetStartSpeed(0.0f);
    system.SetStartSize(0.5f);
    system.SetStartColor({1.0f, 0.5f, 0.0f, 1.0f});
    auto tint = std::make_shared<Material>();
    tint->SetColor(ShaderProperty::kBaseColor, {0.5f, 1.0f, 1.0f, 1.0f});
    ParticleSystemRenderer& renderer = sparks.AddComponent<ParticleSystemRenderer>();
    renderer.SetSharedMaterial(tint);
    s.world.Step(1.0f / 60.0f);

    s.list.Build(s.world, 400, 800);
    ASSERT_EQ(s.list.Effects().size(), 4u);
    EXPECT_EQ(s.list.InstanceCount(), 4u) << "the frame's instances count its particles";
    for (const front::EffectQuad& q : s.list.Effects()) {
        for (const Color& c : q.colors) ExpectNear({0.5f, 0.5f, 0.0f, 1.0f}, c, "start x tint");
        // Unturned, a square of the particle's size across the view.
        EXPECT_NEAR(q.corners[1].x - q.corners[0].x, 0.5f, 1e-5f);
        EXPECT_NEAR(q.corners[3].y - q.corners[0].y, 0.5f, 1e-5f);
        for (const Vector3& c : q.corners) EXPECT_NEAR(c.z, 10.0f, 1e-5f) << "faces the camera";
        EXPECT_NEAR(q.depth, 10.0f, 1e-5f);
    }

    renderer.SetEnabled(false);
    s.list.Build(s.world, 400, 800);
    EXPECT_TRUE(s.list.Effects().empty()) << "a disabled renderer draws nothing";
}

// A broken mesh is drawn as its pieces, a box each, each in a place of its own; not as itself.
TEST(EffectsDrawList, ABrokenMeshIsDrawnAsABoxForEachOfItsPieces) {
    Scene s;
    GameObject& block = s.world.CreateObject("Block");
    block.GetTransform().SetPosition({0, 0, 10});
    block.AddComponent<MeshRenderer>().SetSharedMaterial(std::make_shared<Material>());
    MeshFracture& fracture = block.AddComponent<MeshFracture>();
    fracture.SetPiecesCount(5);
    s.world.Step(1.0f / 60.0f);
    fracture.Fracture();
    s.world.Step(1.0f / 60.0f);
    s.list.Build(s.world, 400, 800);
    const std::vector<front::MeshInstance>& boxes = s.list.Primitives(PrimitiveType::Box);
    ASSERT_EQ(boxes.size(), 5u);
    for (std::size_t i = 0; i < boxes.size(); ++i)
        for (std::size_t j = i + 1; j < boxes.size(); ++j)
            EXPECT_NE(Vector3(boxes[i].model[3]), Vector3(boxes[j].model[3]))
                << "pieces " << i << " and " << j;
}

TEST(EffectsDrawList, ATrailIsABandThroughItsPointsInItsGradient) {
    Scene s;
    GameObject& body = s.world.CreateObject("Body");
    TrailRenderer& trail = body.AddComponent<TrailRenderer>();
    trail.SetTime(1.0f);
    trail.SetStartWidth(1.0f);
    trail.SetEndWidth(0.0f);
    trail.SetColorGradient(
        Gradient({{Color::Red(), 0.0f}, {Color(0, 0, 1, 1), 1.0f}}, {{1.0f, 0.0f}, {0.0f, 1.0f}}));
    // Moving away from the camera, a point every frame.
    for (int i = 0; i < 5; ++i) {
        body.GetTransform().SetPosition({0, 0, 10.0f + static_cast<float>(i)});
        s.world.Step(0.1f);
    }
    ASSERT_EQ(trail.PointCount(), 5);
    s.list.Build(s.world, 400, 800);
    // From the object (at the newest point) through the older four: four segments.
    ASSERT_EQ(s.list.Effects().size(), 4u);
    const front::EffectQuad& farthest = s.list.Effects().front();
    const front::EffectQuad& nearest = s.list.Effects().back();
    EXPECT_GT(farthest.depth, nearest.depth) << "far to near";
    // The band starts at the object (z 14, the newest end) and ends at the oldest point (z 10).
    EXPECT_NEAR(farthest.corners[0].z, 14.0f, 1e-4f);
    EXPECT_NEAR(nearest.corners[2].z, 10.0f, 1e-4f);
    ExpectNear(Color::Red(), farthest.colors[0], "at the object");
    ExpectNear({0.6f, 0, 0.4f, 0.6f}, nearest.colors[2], "0.4 s old, 40% along the gradient");
    EXPECT_NEAR(glm::length(farthest.corners[1] - farthest.corners[0]), 1.0f, 1e-4f)
        << "full width at the object";
    EXPECT_NEAR(glm::length(nearest.corners[2] - nearest.corners[3]), 0.6f, 1e-4f);
}

// Where the trail turns, the band lies across the line through the point's two neighbours and
// faces the camera: a zig-zag off the view's axis, each turn checked.
TEST(EffectsDrawList, ATrailTurnsWithItsBandAcrossItsNeighboursLine) {
    Scene s;
    GameObject& body = s.world.CreateObject("Body");
    TrailRenderer& trail = body.AddComponent<TrailRenderer>();
    trail.SetTime(10.0f);
    trail.SetStartWidth(1.0f);
    trail.SetEndWidth(1.0f);
    const std::vector<Vector3> path = {{-1, 1, 10}, {1, 1, 10}, {1, 3, 10}, {3, 3, 10}, {3, 5, 10}};
    for (const Vector3& at : path) {
        body.GetTransform().SetPosition(at);
        s.world.Step(0.1f);
    }
    s.list.Build(s.world, 400, 800);
    int turns = 0;
    for (std::size_t k = 1; k + 1 < path.size(); ++k)
        for (const front::EffectQuad& q : s.list.Effects())
            for (const auto& [plus, minus] : {std::pair{1, 0}, std::pair{2, 3}}) {
                const Vector3 middle = (q.corners[plus] + q.corners[minus]) * 0.5f;
                if (glm::length(middle - path[k]) > 1e-4f) continue;
                const Vector3 side = q.corners[plus] - middle;
                EXPECT_NEAR(glm::dot(side, path[k + 1] - path[k - 1]), 0.0f, 1e-4f) << k;
                EXPECT_NEAR(glm::dot(side, path[k]), 0.0f, 1e-4f) << k << ": faces the camera";
                EXPECT_NEAR(glm::length(side), 0.5f, 1e-4f) << k;
                ++turns;
            }
    EXPECT_EQ(turns, 6) << "each turn ends one segment and starts the next";
}

TEST(EffectsDrawList, ASpriteWithTheGradientShaderRunsFromBottomToTopColour) {
    Scene s;
    auto sprite = std::make_shared<Sprite>();
    sprite->SetRect({0, 0, 200, 100});
    auto gradient = std::make_shared<Material>();
    gradient->SetShader("Shader Graphs/Gradient");
    gradient->SetColor(ShaderProperty::kTopColor, Color::Red());
    gradient->SetColor(ShaderProperty::kBottomColor, Color(0, 0, 1, 1));
    GameObject& sky = s.world.CreateObject("Sky");
    sky.GetTransform().SetPosition({0, 0, 20});
    SpriteRenderer& renderer = sky.AddComponent<SpriteRenderer>();
    renderer.SetSharedMaterial(gradient);
    renderer.SetColor({1, 1, 1, 0.5f});
    s.list.Build(s.world, 400, 800);
    EXPECT_TRUE(s.list.Effects().empty()) << "no sprite, nothing drawn";

    renderer.SetSprite(sprite);
    s.list.Build(s.world, 400, 800);
    ASSERT_EQ(s.list.Effects().size(), 1u);
    const front::EffectQuad& q = s.list.Effects()[0];
    // 200 x 100 pixels at 100 a unit, about its centre.
    EXPECT_NEAR(q.corners[0].x, -1.0f, 1e-5f);
    EXPECT_NEAR(q.corners[2].x, 1.0f, 1e-5f);
    EXPECT_NEAR(q.corners[0].y, -0.5f, 1e-5f);
    EXPECT_NEAR(q.corners[2].y, 0.5f, 1e-5f);
    ExpectNear({0, 0, 1, 0.5f}, q.colors[0], "bottom");
    ExpectNear({1, 0, 0, 0.5f}, q.colors[2], "top");
}

}  // namespace
}  // namespace duorun
