// The fog as drawn: a box's face straight ahead of the camera, drawn with each of the fog's modes,
// takes the fog's colour by as much as that mode's formula gives for its distance, and none with
// the fog off. (The scene's shaders are built once for each mode.)
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "host/core/game_object.h"
#include "host/core/transform.h"
#include "host/core/world.h"
#include "host/render/camera.h"
#include "host/render/material.h"
#include "host/render/mesh_renderer.h"
#include "host/render/render_settings.h"
#include "host/render/shader_property.h"
#include "pictures/offscreen_suite.h"

namespace duorun {
namespace {

constexpr int kSize = 64;
// The box's face nearest the camera, along the view's axis, 20 units square.
constexpr float kFaceDistance = 9.5f;
// The fog's distance is worked out at the vertices and carried across the face: its four corners
// lie as far from the camera, so the whole face has theirs.
const float kCornerDistance = std::sqrt(10.0f * 10.0f * 2.0f + kFaceDistance * kFaceDistance);
const Color kBoxColour{0.2f, 0.4f, 0.3f, 1.0f};
const Color kFogColour{1.0f, 0.9f, 0.6f, 1.0f};

struct Rgb {
    float r = 0, g = 0, b = 0;
};

class FogPictures : public OffscreenSuite<kSize, kSize> {
protected:
    // The middle pixel of the box drawn with the fog set by `setUp` (0..1 a channel).
    template <class F>
    static Rgb Middle(F&& setUp) {
        World world;
        GameObject& eye = world.CreateObject("Camera");
        eye.SetTag(Camera::kMainCameraTag);
        eye.AddComponent<Camera>().SetBackgroundColor(Color::Black());
        GameObject& box = world.CreateObject("Box");
        box.GetTransform().SetPosition({0, 0, kFaceDistance + 0.5f});
        box.GetTransform().SetLocalScale({20, 20, 1});
        MeshRenderer& renderer = box.AddComponent<MeshRenderer>();
        auto paint = std::make_shared<Material>();
        paint->SetColor(ShaderProperty::kBaseColor, kBoxColour);
        renderer.SetSharedMaterial(paint);
        RenderSettings& settings = world.Get<RenderSettings>();
        settings.SetFogColor(kFogColour);
        setUp(settings);
        const std::vector<std::uint8_t> rgba = Draw(world);
        const std::size_t at = (static_cast<std::size_t>(kSize / 2) * kSize + kSize / 2) * 4;
        return {rgba[at] / 255.0f, rgba[at + 1] / 255.0f, rgba[at + 2] / 255.0f};
    }
};

TEST_F(FogPictures, EachModeMixesInTheFogsColourByItsOwnFormula) {
    const Rgb clear = Middle([](RenderSettings& s) { s.SetFog(false); });
    ASSERT_GT(clear.g, 0.05f) << "the box is not in the picture";
    struct Case {
        const char* name;
        FogMode mode;
        float density, start, end;
        // the fog's share at the face's distance
        float share;
    };
    const float d = 0.05f * kCornerDistance;
    const Case cases[] = {
        {"linear", FogMode::Linear, 0.0f, 5.0f, 35.0f, (kCornerDistance - 5.0f) / 30.0f},
        {"exponential", FogMode::Exponential, 0.05f, 0.0f, 0.0f, 1.0f - std::exp(-d)},
        {"exponential squared", FogMode::ExponentialSquared, 0.05f, 0.0f, 0.0f,
         1.0f - std::exp(-d * d)},
    };
    for (const Case& c : cases) {
        const Rgb fogged = Middle([&](RenderSettings& s) {
            s.SetFog(true);
            s.SetFogMode(c.mode);
            s.SetFogDensity(c.density);
            s.SetFogStartDistance(c.start);
            s.SetFogEndDistance(c.end);
        });
        const auto expect = [&](float from, float to) { return from + (to - from) * c.share; };
        // (two steps of a channel: the clear picture is itself rounded to one)
        EXPECT_NEAR(fogged.r, expect(clear.r, kFogColour.r), 2.0f / 255.0f) << c.name;
        EXPECT_NEAR(fogged.g, expect(clear.g, kFogColour.g), 2.0f / 255.0f) << c.name;
        EXPECT_NEAR(fogged.b, expect(clear.b, kFogColour.b), 2.0f / 255.0f) << c.name;
    }
}

}  // namespace
}  // namespace duorun
