// The light as drawn: a box's face turned towards the camera takes its colour times the ambient
// light plus the light's colour by how squarely the face meets it, as the scene's formula gives,
// and a sphere in the same place is lit the same way where its surface faces the camera. (Boxes
// and quads are lit once a face, by a program of their own; other meshes at each pixel.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "front/scene_draw_list.h"
#include "host/core/game_object.h"
#include "host/core/transform.h"
#include "host/core/world.h"
#include "host/render/camera.h"
#include "host/render/light.h"
#include "host/render/material.h"
#include "host/render/mesh_renderer.h"
#include "host/render/shader_property.h"
#include "pictures/offscreen_suite.h"

namespace duorun {
namespace {

constexpr int kSize = 64;
const Color kPaint{0.5f, 0.7f, 0.3f, 1.0f};

struct Rgb {
    float r = 0, g = 0, b = 0;
};

class LightingPictures : public OffscreenSuite<kSize, kSize> {
protected:
    // A camera looking along +z at a `type` turned by `degrees`, under a light along `towards`
    // (or the scene's own light when it has none). Returns the middle pixel (0..1 a channel) and
    // the colour the formula gives for `normal`, a unit normal in the mesh's own space, with
    // the light the draw list read.
    static void Drawn(MeshKind type, const Vector3& degrees, bool withLight, const Vector3& normal,
                      Rgb& drawn, Rgb& expected) {
        World world;
        GameObject& eye = world.CreateObject("Camera");
        eye.SetTag(Camera::kMainCameraTag);
        eye.AddComponent<Camera>().SetBackgroundColor(Color::Black());
        if (withLight) {
            GameObject& sun = world.CreateObject("Light");
            Light& light = sun.AddComponent<Light>();
            light.SetType(LightType::Directional);
            light.SetColor({1.0f, 0.9f, 0.8f, 1.0f});
            light.SetIntensity(0.7f);
            sun.GetTransform().SetLocalEulerAngles({20.0f, -40.0f, 0.0f});
        }
        GameObject& thing = world.CreateObject("Thing");
        thing.GetTransform().SetPosition({0, 0, 12});
        thing.GetTransform().SetLocalScale({14, 14, 14});
        thing.GetTransform().SetLocalEulerAngles(degrees);
        MeshRenderer& renderer = thing.AddComponent<MeshRenderer>();
        renderer.SetMesh(type);
        auto paint = std::make_shared<Material>();
        paint->SetColor(ShaderProperty::kBaseColor, kPaint);
        renderer.SetSharedMaterial(paint);

        front::SceneDrawList list;
        list.Build(world, kSize, kSize);
        const Vector3 n =
            glm::normalize(Vector3(thing.GetTransform().LocalToWorldMatrix() * Vector4(normal, 0)));
        const float diffuse = std::max(glm::dot(n, list.LightDirection()), 0.0f);
        const Color a = list.Ambient(), l = list.LightColor();
        expected = {kPaint.r * (a.r + l.r * diffuse), kPaint.g * (a.g + l.g * diffuse),
                    kPaint.b * (a.b + l.b * diffuse)};

        const std::vector<std::uint8_t> rgba = Draw(world);
        const std::size_t at = (static_cast<std::size_t>(kSize / 2) * kSize + kSize / 2) * 4;
        drawn = {rgba[at] / 255.0f, rgba[at + 1] / 255.0f, rgba[at + 2] / 255.0f};
    }
};

TEST_F(LightingPictures, AFaceTakesTheLightByHowSquarelyItMeetsIt) {
    struct Case {
        const char* name;
        MeshKind type;
        Vector3 degrees;
        bool withLight;
    };
    const Case cases[] = {
        {"box square on, the scene's own light", MeshKind::Box, {0, 0, 0}, false},
        {"box turned, a light from the side", MeshKind::Box, {15, 35, 10}, true},
        {"box turned the other way", MeshKind::Box, {-20, -30, 0}, true},
        {"quad turned, a light from the side", MeshKind::Quad, {10, 25, 0}, true},
    };
    // (turned less than 45 degrees each way, so that the middle pixel still sees the face nearest
    // the camera)
    for (const Case& c : cases) {
        Rgb drawn, expected;
        // (the quad faces along -z in its own space, as the box's face nearest the camera)
        Drawn(c.type, c.degrees, c.withLight, {0, 0, -1}, drawn, expected);
        ASSERT_GT(drawn.g, 0.05f) << c.name << ": the face is not in the picture";
        EXPECT_NEAR(drawn.r, expected.r, 1.5f / 255.0f) << c.name;
        EXPECT_NEAR(drawn.g, expected.g, 1.5f / 255.0f) << c.name;
        EXPECT_NEAR(drawn.b, expected.b, 1.5f / 255.0f) << c.name;
    }
}

TEST_F(LightingPictures, ASphereIsLitByTheSameFormulaWhereItFacesTheCamera) {
    Rgb drawn, expected;
    // The middle pixel sees the sphere's point nearest the camera, whose normal is -z.
    Drawn(MeshKind::Sphere, {0, 0, 0}, true, {0, 0, -1}, drawn, expected);
    ASSERT_GT(drawn.g, 0.05f) << "the sphere is not in the picture";
    // (its triangles only approach the round surface: a few steps of a channel)
    EXPECT_NEAR(drawn.r, expected.r, 4.0f / 255.0f);
    EXPECT_NEAR(drawn.g, expected.g, 4.0f / 255.0f);
    EXPECT_NEAR(drawn.b, expected.b, 4.0f / 255.0f);
}

}  // namespace
}  // namespace duorun
