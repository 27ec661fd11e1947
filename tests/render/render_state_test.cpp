// The render-facing state: gradients, materials and their property numbers, per-renderer
// material copies, and the renderers, light, particle system and fog as content.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "host/content/content.h"
#include "host/content/instantiate.h"
#include "host/core/game_object.h"
#include "host/core/world.h"
#include "host/render/animation_curve.h"
#include "host/render/camera.h"
#include "host/render/gradient.h"
#include "host/render/light.h"
#include "host/render/material.h"
#include "host/render/mesh_renderer.h"
#include "host/render/particle_system.h"
#include "host/render/particle_system_renderer.h"
#include "host/render/render_settings.h"
#include "host/render/shader_property.h"
#include "host/render/skinned_mesh_renderer.h"
#include "host/render/sprite.h"
#include "host/render/sprite_renderer.h"
#include "host/render/trail_renderer.h"

namespace duorun {
namespace {

// Compares each channel with a tolerance of 1e-6, since blended values carry rounding errors.
// EXPECT rather than ASSERT lets one failing call report every wrong channel, and `what` tells
// which sample it was.
void ExpectColor(const Color& expected, const Color& actual, const char* what) {
    EXPECT_NEAR(expected.r, actual.r, 1e-6f) << what;
    EXPECT_NEAR(expected.g, actual.g, 1e-6f) << what;
    EXPECT_NEAR(expected.b, actual.b, 1e-6f) << what;
    EXPECT_NEAR(expected.a, actual.a, 1e-6f) << what;
}

// ---- gradients --------------------------------------------------------------------------------

TEST(Gradient, DefaultIsOpaqueWhiteWithTwoKeysEach) {
    const Gradient g;
    // The sizes are asserted because the lines below index both keys; a shorter list must end the
    // test here.
    ASSERT_EQ(g.ColorKeys().size(), 2u);
    ASSERT_EQ(g.AlphaKeys().size(), 2u);
    EXPECT_EQ(g.ColorKeys()[0].time, 0.0f);
    EXPECT_EQ(g.ColorKeys()[1].time, 1.0f);
    // The comparison is exact: blending between two white keys must not lose anything to rounding.
    for (float t : {0.0f, 0.3f, 1.0f}) EXPECT_EQ(g.Evaluate(t), Color::White());
}

// A linear curve is a straight line between its keys, wherever the keys stand in time (the
// slopes are scaled by the keys' distance, not by where they are).
TEST(AnimationCurves, ALinearCurveIsStraightBetweenKeysAwayFromZero) {
    // One line rises with slope 1 from (1, 1) to (3, 3); the other falls with slope -2 from (-4,
    // 2) to (-2, -2), so negative times are covered too. On the second, u = 0.25 gives t = -3.5
    // and the value 1.
    for (const auto& [t0, v0, t1, v1] :
         {std::array<float, 4>{1, 1, 3, 3}, std::array<float, 4>{-4, 2, -2, -2}}) {
        const AnimationCurve line = AnimationCurve::Linear(t0, v0, t1, v1);
        for (const float u : {0.25f, 0.5f, 0.75f}) {
            const float t = t0 + (t1 - t0) * u;
            EXPECT_NEAR(line.Evaluate(t), v0 + (v1 - v0) * u, 1e-5f) << t;
        }
    }
}

TEST(Gradient, EvaluatesColourAndAlphaKeysApart) {
    // red -> blue over the whole range; opaque until 0.5, then fading out
    const Gradient g({{Color::Red(), 0.0f}, {Color(0, 0, 1), 1.0f}}, {{1, 0}, {1, 0.5f}, {0, 1}});
    struct Case {
        float time;
        Color expected;
    };
    // Colour and alpha are blended from separate key lists, so one time can fall at different
    // places in each. At 0.75 the colour is three quarters of the way to blue (0.25 red, 0.75
    // blue), while alpha is halfway between its keys at 0.5 and 1, which gives 0.5.
    const Case cases[] = {
        {-1.0f, {1, 0, 0, 1}},  // clamped to 0
        {0.0f, {1, 0, 0, 1}},   //
        {0.25f, {0.75f, 0, 0.25f, 1}}, {0.5f, {0.5f, 0, 0.5f, 1}}, {0.75f, {0.25f, 0, 0.75f, 0.5f}},
        {1.0f, {0, 0, 1, 0}},          {2.0f, {0, 0, 1, 0}},  // clamped to 1
    };
    for (const Case& c : cases) ExpectColor(c.expected, g.Evaluate(c.time), "blend");
    // NaN compares false with every number, so it can slip through a clamp built on comparisons;
    // the result has to be the same as at time 0.
    ExpectColor({1, 0, 0, 1}, g.Evaluate(std::nanf("")), "NaN counts as 0");
}

TEST(Gradient, KeysInAnyOrderOutsideTheirSpanAndFixedMode) {
    // The later key is listed first and there are no alpha keys. Sorted, red stands at 0.2 and
    // blue at 0.8, so 0.5 is (0.5 - 0.2) / 0.6 = half of the way, and times outside that span take
    // the nearest key instead of extending the blend.
    Gradient g({{Color(0, 0, 1), 0.8f}, {Color::Red(), 0.2f}}, {});
    ExpectColor({1, 0, 0, 1}, g.Evaluate(0.1f), "before the first key: its colour, alpha 1");
    ExpectColor({0.5f, 0, 0.5f, 1}, g.Evaluate(0.5f), "between unordered keys");
    ExpectColor({0, 0, 1, 1}, g.Evaluate(0.9f), "after the last key");
    // Same keys, now without blending: 0.5 lies between 0.2 and 0.8 and takes the blue of 0.8. At
    // exactly 0.2 the result is still red, so a key's own time belongs to that key.
    g.SetMode(GradientMode::Fixed);
    ExpectColor({0, 0, 1, 1}, g.Evaluate(0.5f), "fixed: the next key's colour");
    ExpectColor({1, 0, 0, 1}, g.Evaluate(0.2f), "fixed: a key at the time");

    // The alpha key is written as alpha, then time: 0.25 at time 0. It is the last key there is,
    // so it still holds at 0.6.
    g.SetKeys({}, {{0.25f, 0.0f}});
    ExpectColor({1, 1, 1, 0.25f}, g.Evaluate(0.6f), "no colour keys: white");
}

// Two keys at one time make a step: up to it the blend runs towards the first of them in the
// list, from it on the second one holds.
TEST(Gradient, OfTwoKeysAtOneTimeTheLaterInTheListHoldsFromThatTime) {
    // Colour and alpha both have a pair of keys at 0.5: green then blue, and 0 then 1. The order
    // inside each pair is part of the gradient, so sorting by time must keep keys of equal time in
    // list order.
    const Gradient g({{Color::Red(), 0.0f},
                      {Color(0, 1, 0), 0.5f},
                      {Color(0, 0, 1), 0.5f},
                      {Color::White(), 1.0f}},
                     {{1.0f, 0.0f}, {0.0f, 0.5f}, {1.0f, 0.5f}});
    // Halfway from red to green, with alpha halfway from 1 to 0. Blue has no share yet.
    ExpectColor({0.5f, 0.5f, 0, 0.5f}, g.Evaluate(0.25f), "towards the first key of the pair");
    ExpectColor({0, 0, 1, 1}, g.Evaluate(0.5f), "at the time: the second key");
    // Halfway from blue to white gives (0.5, 0.5, 1). Alpha has passed its last key and stays 1.
    ExpectColor({0.5f, 0.5f, 1, 1}, g.Evaluate(0.75f), "from the second key on");
}

TEST(Gradient, SetKeysReplacesAllKeys) {
    Gradient g;
    // The two lone keys stand at different times, 0.5 for the colour and 0 for alpha. Sampling
    // both ends shows that a single key covers the whole range, and any white key left from the
    // default would show up in the result.
    g.SetKeys({{Color::Red(), 0.5f}}, {{0.5f, 0.0f}});
    ASSERT_EQ(g.ColorKeys().size(), 1u);
    ASSERT_EQ(g.AlphaKeys().size(), 1u);
    ExpectColor({1, 0, 0, 0.5f}, g.Evaluate(0.0f), "one key each");
    ExpectColor({1, 0, 0, 0.5f}, g.Evaluate(1.0f), "one key each");
}

// ---- materials ---------------------------------------------------------------------------------

TEST(ShaderProperty, WellKnownNamesHaveFixedNumbersAndNewNamesTheNextOnes) {
    World world;
    EXPECT_EQ(ShaderProperty::PropertyToID("_Color"), ShaderProperty::kColor);
    EXPECT_EQ(ShaderProperty::PropertyToID("_BaseColor"), ShaderProperty::kBaseColor);
    EXPECT_EQ(ShaderProperty::PropertyToID("_EmissionColor"), ShaderProperty::kEmissionColor);
    EXPECT_EQ(ShaderProperty::PropertyToID("_TopColor"), ShaderProperty::kTopColor);
    EXPECT_EQ(ShaderProperty::PropertyToID("_BottomColor"), ShaderProperty::kBottomColor);
    const int rim = ShaderProperty::PropertyToID("_RimColor");
    // The five names above are built in, so the first new name gets 5. That holds only while no
    // earlier test has left a name of its own in the numbering.
    EXPECT_EQ(rim, 5);
    // Asking again must return the number already given, not use up another one.
    EXPECT_EQ(ShaderProperty::PropertyToID("_RimColor"), rim);
    EXPECT_EQ(ShaderProperty::NameOf(rim), "_RimColor");
    EXPECT_EQ(ShaderProperty::PropertyToID(""), -1);
    // Looking up a number that belongs to no name is answered with an empty name, not treated as
    // an error.
    EXPECT_EQ(ShaderProperty::NameOf(99), "");
}

TEST(Material, ColoursByNumberAndByName) {
    World world;
    Material m;
    EXPECT_EQ(m.Shader(), "Lit");
    EXPECT_EQ(m.MainColor(), Color::White());
    // A colour that was never set reads as clear. Only HasColor can tell that from a clear colour
    // stored on purpose.
    EXPECT_EQ(m.GetColor(ShaderProperty::kBaseColor), Color::Clear());
    EXPECT_FALSE(m.HasColor(ShaderProperty::kBaseColor));

    // _Color is written first because the main colour comes from it only while _BaseColor is
    // unset; after the next write it no longer shows.
    m.SetColor(ShaderProperty::kColor, Color::Green());
    EXPECT_EQ(m.MainColor(), Color::Green());
    m.SetColor(ShaderProperty::PropertyToID("_BaseColor"), Color::Red());
    EXPECT_EQ(m.GetColor("_BaseColor"), Color::Red());
    EXPECT_EQ(m.MainColor(), Color::Red()) << "_BaseColor wins over _Color";
    m.SetColor(ShaderProperty::kBaseColor, Color::Yellow());
    // Three writes went to two properties, so there are two entries.
    EXPECT_EQ(m.Colors().size(), 2u) << "a second write replaces";

    m.SetColor(1234, Color::Black());
    EXPECT_EQ(m.Colors().size(), 2u) << "an unknown number changes nothing";
}

TEST(Renderer, OwnMaterialIsMadeOnFirstAccessAndLeavesTheSharedOneAlone) {
    World world;
    // Name, shader and colour are set explicitly so that a true copy can be told from a newly made
    // default material.
    auto shared = std::make_shared<Material>();
    shared->SetName("Track");
    shared->SetShader("Unlit");
    shared->SetColor(ShaderProperty::kBaseColor, Color::Red());
    GameObject& a = world.CreateObject("A");
    GameObject& b = world.CreateObject("B");
    auto& ra = a.AddComponent<MeshRenderer>();
    auto& rb = b.AddComponent<MeshRenderer>();
    ra.SetSharedMaterial(shared);
    rb.SetSharedMaterial(shared);

    // These checks must come before GetMaterial, since that call is what makes the copy.
    // DrawnMaterial only reports what is in use and leaves the renderer on the shared material.
    EXPECT_FALSE(ra.HasMaterialInstance());
    EXPECT_EQ(ra.DrawnMaterial(), shared);
    const AssetRef<Material> own = ra.GetMaterial();
    ASSERT_NE(own, shared);
    EXPECT_EQ(own->Name(), "Track (Instance)");
    EXPECT_EQ(own->Shader(), "Unlit");
    EXPECT_EQ(own->GetColor(ShaderProperty::kBaseColor), Color::Red());
    EXPECT_EQ(ra.GetMaterial(), own) << "made once";
    EXPECT_EQ(ra.DrawnMaterial(), own);

    // A write to the copy must reach neither the shared material nor the second renderer, which
    // still draws with it.
    own->SetColor(ShaderProperty::kBaseColor, Color::Green());
    EXPECT_EQ(shared->GetColor(ShaderProperty::kBaseColor), Color::Red());
    EXPECT_EQ(rb.DrawnMaterial()->GetColor(ShaderProperty::kBaseColor), Color::Red());

    // Assigning the very same shared material is enough to drop the copy, and the green set on it
    // goes too. `own` stays valid here because this test holds a reference, but the renderer no
    // longer uses it.
    ra.SetSharedMaterial(shared);
    EXPECT_FALSE(ra.HasMaterialInstance()) << "a new shared material drops the own copy";

    auto& sprite = world.CreateObject("S").AddComponent<SpriteRenderer>();
    // With no shared material the copy is made from a default one, so the result can be used
    // without a null check.
    EXPECT_EQ(sprite.GetMaterial()->Name(), "Default (Instance)") << "no shared material";
}

// ---- content -----------------------------------------------------------------------------------

constexpr const char* kScene = R"({
  "assets": [
    {"type": "Material", "name": "Glow",
     "fields": {"shader": "Shader Graphs/Gradient",
                "colors": {"_TopColor": [1, 0, 0, 1], "_BottomColor": [0, 0, 1, 1]}}},
    {"type": "Sprite", "name": "Star",
     "fields": {"image": "sprites/star.png", "pivot": [0.5, 0], "pixelsPerUnit": 64}}
  ],
  "objects": [
    {"name": "Sky", "components": [
      {"type": "SpriteRenderer",
       "fields": {"sharedMaterial": "Glow", "sprite": "Star", "color": [1, 1, 1, 0.5]}}]},
    {"name": "Sun", "components": [
      {"type": "Light", "fields": {"type": "Point", "color": [1, 0.9, 0.8, 1], "intensity": 2}}]},
    {"name": "Sparks", "components": [
      {"type": "ParticleSystem",
       "fields": {"startColor": [1, 1, 0, 1],
                  "colorOverLifetime": {"enabled": true, "color": {
                     "colorKeys": [{"color": [1, 1, 1], "time": 0}, {"color": [1, 0, 0], "time": 1}],
                     "alphaKeys": [{"alpha": 1, "time": 0}, {"alpha": 0, "time": 1}]}},
                  "colorBySpeed": {"range": [0, 10]}, "playOnAwake": false}},
      {"type": "ParticleSystemRenderer"}]},
    {"name": "Tail", "components": [
      {"type": "TrailRenderer", "fields": {"time": 0.5, "startWidth": 0.4, "endWidth": 0.1,
        "minVertexDistance": 0.25, "emitting": false,
        "colorGradient": {"mode": "Fixed", "colorKeys": [{"color": [0, 1, 0], "time": 0.5}]}}}]},
    {"name": "Body", "components": [{"type": "SkinnedMeshRenderer", "enabled": false}]}
  ]
})";

// Loads the scene, checks the values read from it, then takes them through a copy and through
// saving and reloading. Objects are found by index, in the order in which the scene lists them.
TEST(RenderContent, ComponentsAndAssetsLoadFromContentAndCopyWithTheirObjects) {
    World world;
    LoadResult result = LoadContentText(world, kScene, "render.json");
    ASSERT_TRUE(result.Ok()) << result.error->ToString();
    // Guards the indexing below, which runs up to 4.
    ASSERT_EQ(result.content.objects.size(), 5u);

    auto* sky = result.content.objects[0]->GetComponent<SpriteRenderer>();
    ASSERT_NE(sky, nullptr);
    // The scene names its material and sprite as "Glow" and "Star"; non-null here means the names
    // were resolved to the loaded assets.
    ASSERT_NE(sky->SharedMaterial(), nullptr);
    EXPECT_EQ(sky->SharedMaterial()->Shader(), "Shader Graphs/Gradient");
    EXPECT_EQ(sky->SharedMaterial()->GetColor(ShaderProperty::kTopColor), Color::Red());
    ASSERT_NE(sky->GetSprite(), nullptr);
    EXPECT_EQ(sky->GetSprite()->Image(), "sprites/star.png");
    EXPECT_EQ(sky->GetSprite()->Pivot(), Vector2(0.5f, 0.0f));
    EXPECT_EQ(sky->GetSprite()->PixelsPerUnit(), 64.0f);
    EXPECT_EQ(sky->GetColor(), Color(1, 1, 1, 0.5f));

    auto* sun = result.content.objects[1]->GetComponent<Light>();
    EXPECT_EQ(sun->Type(), LightType::Point);
    EXPECT_EQ(sun->Intensity(), 2.0f);
    EXPECT_EQ(sun->GetColor(), Color(1, 0.9f, 0.8f, 1));

    auto* sparks = result.content.objects[2]->GetComponent<ParticleSystem>();
    EXPECT_EQ(sparks->StartColor(), Color(1, 1, 0, 1));
    EXPECT_TRUE(sparks->ColorOverLifetime().enabled);
    // Halfway from white to red is (1, 0.5, 0.5), and alpha is halfway from 1 to 0.
    ExpectColor({1, 0.5f, 0.5f, 0.5f}, sparks->ColorOverLifetime().color.Evaluate(0.5f),
                "lifetime gradient");
    // The scene gives only a range for this block, so `enabled` keeps its default of false.
    EXPECT_FALSE(sparks->ColorBySpeed().enabled);
    EXPECT_EQ(sparks->ColorBySpeed().range, Vector2(0, 10));
    EXPECT_FALSE(sparks->PlayOnAwake());
    EXPECT_FALSE(sparks->IsPlaying()) << "content asked it to wait for Play";
    EXPECT_NE(result.content.objects[2]->GetComponent<ParticleSystemRenderer>(), nullptr);

    auto* tail = result.content.objects[3]->GetComponent<TrailRenderer>();
    EXPECT_EQ(tail->Time(), 0.5f);
    EXPECT_EQ(tail->StartWidth(), 0.4f);
    EXPECT_EQ(tail->EndWidth(), 0.1f);
    EXPECT_EQ(tail->MinVertexDistance(), 0.25f);
    EXPECT_FALSE(tail->Emitting());
    EXPECT_EQ(tail->ColorGradient().Mode(), GradientMode::Fixed);
    // Time 0.1 lies before the only key, at 0.5, so that key's green applies. Without alpha keys
    // the colour is opaque.
    EXPECT_EQ(tail->ColorGradient().Evaluate(0.1f), Color::Green());

    auto* body = result.content.objects[4]->GetComponent<SkinnedMeshRenderer>();
    // `enabled` stands beside the component's type in the scene, not among its fields, and hides
    // the renderer.
    EXPECT_FALSE(body->IsVisible());
    // Asking for the base type must find the derived component, even a disabled one.
    EXPECT_NE(result.content.objects[4]->GetComponent<Renderer>(), nullptr);

    // A copy keeps the values, and its own gradients: changing the copy leaves the original.
    GameObject& copy = *Instantiate(*result.content.objects[2]);
    auto* copied = copy.GetComponent<ParticleSystem>();
    EXPECT_EQ(copied->ColorOverLifetime().color, sparks->ColorOverLifetime().color);
    // A default gradient is opaque white throughout, so it surely differs from the white-to-red
    // fade of the original.
    copied->SetColorOverLifetimeGradient(Gradient());
    EXPECT_NE(copied->ColorOverLifetime().color, sparks->ColorOverLifetime().color);

    // Saved and loaded again, the values are the same.
    World again;
    // The lists hold the assets, then an empty one, then the objects. The material and sprite are
    // passed along because Sky refers to them.
    const std::string saved = SaveContent(
        world, {{sky->SharedMaterial().get(), sky->GetSprite().get()},
                {},
                {result.content.objects[0], result.content.objects[2], result.content.objects[3]}});
    LoadResult reloaded = LoadContentText(again, saved, "saved.json");
    ASSERT_TRUE(reloaded.Ok()) << reloaded.error->ToString() << "\n" << saved;
    // Only objects 0, 2 and 3 were saved, so they come back as 0, 1 and 2: Sparks is now at 1 and
    // Tail at 2.
    auto* sparks2 = reloaded.content.objects[1]->GetComponent<ParticleSystem>();
    EXPECT_EQ(sparks2->ColorOverLifetime().color, sparks->ColorOverLifetime().color);
    EXPECT_EQ(reloaded.content.objects[2]->GetComponent<TrailRenderer>()->ColorGradient(),
              tail->ColorGradient());
    auto* sky2 = reloaded.content.objects[0]->GetComponent<SpriteRenderer>();
    EXPECT_EQ(sky2->SharedMaterial()->Colors(), sky->SharedMaterial()->Colors());
    EXPECT_EQ(sky2->GetSprite()->Image(), "sprites/star.png");
}

TEST(RenderSettings, FogIsPerWorldAndOffUntilSwitchedOn) {
    World first;
    RenderSettings* settings = RenderSettings::Current();
    ASSERT_NE(settings, nullptr);
    EXPECT_FALSE(settings->Fog());
    settings->SetFog(true);
    settings->SetFogColor(Color::Red());
    World second;
    // Current() now answers for the world made last, so the first world's settings have to be read
    // through that world itself.
    EXPECT_FALSE(RenderSettings::Current()->Fog()) << "a new world starts without fog";
    EXPECT_TRUE(first.Get<RenderSettings>().Fog());
    EXPECT_EQ(first.Get<RenderSettings>().FogColor(), Color::Red());
}

TEST(Camera, BackgroundColourIsContent) {
    World world;
    LoadResult result = LoadContentText(world,
                                        R"({"objects": [{"name": "Cam", "components": [
              {"type": "Camera", "fields": {"backgroundColor": [0.1, 0.2, 0.3, 1]}}]}]})",
                                        "camera.json");
    ASSERT_TRUE(result.Ok()) << result.error->ToString();
    // Compared exactly, so the decimals in the text must become the same floats as the literals
    // here.
    EXPECT_EQ(result.content.objects[0]->GetComponent<Camera>()->BackgroundColor(),
              Color(0.1f, 0.2f, 0.3f, 1));
}

}  // namespace
}  // namespace duorun
