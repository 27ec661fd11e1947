// The shipped skins in the shipped game: four themes, three levels each, and the scene's objects
// fading from one to the next in half a second.
#include <gtest/gtest.h>

#include <memory>

#include "game/game_session.h"
#include "host/content/asset_store.h"
#include "host/core/preferences.h"
#include "host/core/world.h"
#include "host/render/camera.h"
#include "host/render/light.h"
#include "host/render/material.h"
#include "host/render/render_settings.h"
#include "host/ui/text_label.h"
#include "level_flow/level_manager.h"
#include "skins/skin.h"
#include "skins/skin_setter.h"
#include "skins/skins_manager.h"
#include "skins/skins_tag_manager.h"

namespace duorun {
namespace {

// Builds a complete game session and checks the skin data it carries and what that data does to
// the scene. The first test reads data only: stored tag ids against the hash of their names, and
// the entries of each skin against the tag containers. The second steps the world frame by frame
// and compares material, camera, fog, light and text outlines with the active skin around a change
// of level. Each test builds its own ShippedGame.
constexpr float kFrame = 1.0f / 60.0f;

// Compares channel by channel with a small tolerance, as blended and evaluated colours pick up
// rounding; the label tells which surface failed.
void ExpectNear(const Color& expected, const Color& actual, const char* what) {
    EXPECT_NEAR(expected.r, actual.r, 1e-5f) << what;
    EXPECT_NEAR(expected.g, actual.g, 1e-5f) << what;
    EXPECT_NEAR(expected.b, actual.b, 1e-5f) << what;
    EXPECT_NEAR(expected.a, actual.a, 1e-5f) << what;
}

// The session is given a reference to the world, so world is declared first and therefore
// destroyed last.
struct ShippedGame {
    ShippedGame() {
        // Set before the session is built, so that anything reading preferences during start-up
        // already finds this store.
        world.SetPreferences(std::make_unique<MemoryPreferences>());
        session = std::make_unique<GameSession>(world, GameSession::Options{});
        // Asked for once the session has set the game up. The pointer is borrowed, not owned.
        skins = SkinsManager::Instance();
    }
    AssetRef<Material> MaterialNamed(const char* name) {
        return world.Get<AssetStore>().Find<Material>(name);
    }

    World world;
    std::unique_ptr<GameSession> session;
    SkinsManager* skins = nullptr;
};

TEST(ShippedSkins, FourSkinsOfThreeLevelsWithTagIdsThatMatchTheirNames) {
    ShippedGame game;
    ASSERT_NE(game.skins, nullptr);
    // A lower bound, so adding a skin does not break the test.
    ASSERT_GE(game.skins->Skins().size(), 4u);
    EXPECT_EQ(game.skins->LevelsPerSkin(), 3);
    EXPECT_EQ(game.skins->LerpTime(), 0.5f);
    ASSERT_NE(game.skins->SkinsTagManager(), nullptr);

    // every stored tag is the slot its name names, and every skin has every tag
    const SkinsTagManager& tags = *game.skins->SkinsTagManager();
    // Tags are matched by id, so a name changed without its id would go unnoticed in play; here it
    // fails.
    for (const SkinsTagsContainer* c :
         {&tags.AllSkinTagsContainer(), &tags.ColorSkinTagsContainer(),
          &tags.GradientSkinTagsContainer(), &tags.SpriteSkinTagsContainer()})
        for (const SkinTag& t : c->SkinTags())
            EXPECT_EQ(t.Id(), SkinTag::ComputeId(t.Name())) << t.Name();
    const std::vector<SkinTag> colorTags = tags.ColorSkinTagsContainer().SkinTags();
    for (const SkinRef& skin : game.skins->Skins()) {
        // Position 0 of a container is reserved and has no entry in a skin, so the container is
        // one longer and its tag i belongs to entry i - 1. The assertion also protects the
        // indexing below.
        ASSERT_EQ(skin->Colors.size() + 1, colorTags.size()) << skin->Name();
        for (std::size_t i = 1; i < colorTags.size(); ++i) {
            EXPECT_EQ(skin->Colors[i - 1].SkinTag, colorTags[i]) << skin->Name();
            // The comparison above looks at ids only; this ties the name stored in the skin to the
            // id as well.
            EXPECT_EQ(skin->Colors[i - 1].SkinTag.Id(),
                      SkinTag::ComputeId(skin->Colors[i - 1].SkinTag.Name()));
        }
        EXPECT_EQ(skin->Gradients.size() + 1, tags.GradientSkinTagsContainer().SkinTags().size());
    }
}

TEST(ShippedSkins, TheSceneTakesTheLevelsSkinAndFadesToTheNextInHalfASecond) {
    ShippedGame game;
    // One frame gives the scene an update in which to take the skin's colours.
    game.world.Step(kFrame);
    const SkinRef first = game.skins->Skins()[0];
    ASSERT_EQ(game.skins->ActiveSkin(), first);
    const SkinTag track("Track", SkinTag::SkinTagType::Color);
    const SkinTag background("Background", SkinTag::SkinTagType::Color);
    const SkinTag sun("Sun", SkinTag::SkinTagType::Color);
    const SkinTag sky("SkyGradient", SkinTag::SkinTagType::Gradient);
    ExpectNear(first->GetColor(track), game.MaterialNamed("Track")->MainColor(), "track");
    ExpectNear(first->GetColor(background), Camera::Main()->BackgroundColor(), "sky");
    EXPECT_TRUE(game.world.Get<RenderSettings>().Fog());
    // Fog has a single colour, taken from the middle of the sky gradient.
    ExpectNear(first->GetGradient(sky)->Evaluate(0.5f), game.world.Get<RenderSettings>().FogColor(),
               "fog");
    const SkinTag outline("TextOutline", SkinTag::SkinTagType::Color);
    int outlined = 0;
    for (const TextLabel* label : game.world.FindObjectsOfType<TextLabel>()) {
        // Labels without a setter do not follow the skin. Counting the others keeps the loop from
        // passing without having checked one.
        if (!label->GetGameObject().GetComponent<SkinSetter>()) continue;
        ++outlined;
        EXPECT_EQ(label->OutlineColor(), Color32::FromColor(first->GetColor(outline)))
            << label->Name() << ": the screens' texts are outlined in the skin's colour";
    }
    EXPECT_GE(outlined, 3);

    // level 4 is the second skin's; halfway through the fade the colours are between the two
    game.session->Levels().SetLevel(4);
    const SkinRef second = game.skins->Skins()[1];
    // The active skin changes at once, before a frame has run; only the colours take time.
    EXPECT_EQ(game.skins->ActiveSkin(), second);
    // 15 frames of 1/60 s are 0.25 s, half the fade time. The wide tolerance below leaves room for
    // a small offset in when the fade begins to count.
    for (int i = 0; i < 15; ++i) game.world.Step(kFrame);
    const Color mid = game.MaterialNamed("Track")->MainColor();
    const Color a = first->GetColor(track), b = second->GetColor(track);
    EXPECT_NEAR(mid.r, a.r + (b.r - a.r) * 0.5f, 0.02f);
    // This makes 31 frames, one more than the 30 in half a second, so rounding in the summed time
    // cannot leave the fade unfinished.
    for (int i = 0; i < 16; ++i) game.world.Step(kFrame);
    ExpectNear(b, game.MaterialNamed("Track")->MainColor(), "track after the fade");
    ExpectNear(second->GetColor(background), Camera::Main()->BackgroundColor(), "sky after");
    ExpectNear(second->GetGradient(sky)->Evaluate(0.5f),
               game.world.Get<RenderSettings>().FogColor(), "fog after");
    Light* light = game.world.FindFirstObjectOfType<Light>();
    ASSERT_NE(light, nullptr);
    ExpectNear(second->GetColor(sun), light->GetColor(), "sun after");
}

}  // namespace
}  // namespace duorun
