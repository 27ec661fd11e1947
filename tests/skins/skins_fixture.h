// The smallest world for the skins: a skins manager with a tag manager of three colour tags,
// two gradient tags and one sprite tag (each container starting with its not-set tag), and
// helpers that build skins against it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "host/core/game_object.h"
#include "host/core/world.h"
#include "skins/skin.h"
#include "skins/skins_manager.h"
#include "skins/skins_tag_manager.h"

namespace duorun::skins_test {

inline const SkinTag kTrack("Track", SkinTag::SkinTagType::Color);
inline const SkinTag kObstacle("Obstacle", SkinTag::SkinTagType::Color);
inline const SkinTag kSky("Sky", SkinTag::SkinTagType::Color);
inline const SkinTag kFog("Fog", SkinTag::SkinTagType::Gradient);
inline const SkinTag kTrail("Trail", SkinTag::SkinTagType::Gradient);
inline const SkinTag kBadge("Badge", SkinTag::SkinTagType::Sprite);

inline AssetRef<SkinsTagManager> MakeTagManager() {
    auto tags = std::make_shared<SkinsTagManager>();
    tags->ColorSkinTagsContainer().Add(SkinTag::NotSetColor, true);
    for (const SkinTag& t : {kTrack, kObstacle, kSky}) tags->ColorSkinTagsContainer().Add(t, true);
    tags->GradientSkinTagsContainer().Add(SkinTag::NotSetGradient, true);
    for (const SkinTag& t : {kFog, kTrail}) tags->GradientSkinTagsContainer().Add(t, true);
    tags->SpriteSkinTagsContainer().Add(SkinTag::NotSetSprite, true);
    tags->SpriteSkinTagsContainer().Add(kBadge, true);
    return tags;
}

// A gradient from `from` at 0 to `to` at 1, opaque.
inline std::shared_ptr<Gradient> Ramp(const Color& from, const Color& to) {
    return std::make_shared<Gradient>(std::vector<GradientColorKey>{{from, 0.0f}, {to, 1.0f}},
                                      std::vector<GradientAlphaKey>{{1.0f, 0.0f}, {1.0f, 1.0f}});
}

struct SkinsWorld {
    SkinsWorld() {
        managerObject = &world.CreateObject("Skins");
        manager = &managerObject->AddComponent<SkinsManager>();
        manager->SetSkinsTagManager(MakeTagManager());
    }

    // A skin whose every colour is `c` and whose gradients run from `c` to black.
    SkinRef MakeSkin(const Color& c, const char* name = "Skin") {
        auto skin = std::make_shared<Skin>();
        skin->SetName(name);
        for (SkinColor& e : skin->Colors) e.SetColor(c);
        for (SkinGradient& e : skin->Gradients) e.Gradient = Ramp(c, Color::Black());
        return skin;
    }

    World world;
    GameObject* managerObject = nullptr;
    SkinsManager* manager = nullptr;
};

inline void ExpectNear(const Color& expected, const Color& actual, const char* what = "") {
    EXPECT_NEAR(expected.r, actual.r, 1e-5f) << what;
    EXPECT_NEAR(expected.g, actual.g, 1e-5f) << what;
    EXPECT_NEAR(expected.b, actual.b, 1e-5f) << what;
    EXPECT_NEAR(expected.a, actual.a, 1e-5f) << what;
}

}  // namespace duorun::skins_test
