// The fog follows the skin, through the blend of a change that fades.
#include "game/skin_fog_follower.h"

#include <gtest/gtest.h>

#include "host/render/render_settings.h"
#include "skins/skin_color_setter_fog_behaviour.h"
#include "skins/skins_fixture.h"

namespace duorun {
namespace {

using namespace skins_test;

TEST(SkinFogFollower, TheFogTakesTheBlendedSkinWhileAChangeFades) {
    SkinsWorld w;
    SkinRef black = w.MakeSkin(Color::Black(), "Black");
    SkinRef white = w.MakeSkin(Color::White(), "White");
    // Each ramp has one colour at both ends, so the fog's red is 0 under black and 1 under white
    // wherever the gradient is read.
    black->SetGradient(kFog, Ramp(Color::Black(), Color::Black()));
    white->SetGradient(kFog, Ramp(Color::White(), Color::White()));
    w.manager->SkinsList() = {black, white};
    GameObject& o = w.world.CreateObject("Fog");
    o.AddComponent<SkinColorSetterFogBehaviour>().FogCT = kFog;
    o.AddComponent<SkinFogFollower>();
    w.world.Step(0.1f);  // start-up: the first skin, at once
    const RenderSettings& render = w.world.Get<RenderSettings>();
    ExpectNear(Color::Black(), render.FogColor(), "the first skin");
    // Half a second into a fade of one second the blend lies between the skins. Red must be
    // strictly between 0 and 1, so a fog that stayed black or jumped straight to white fails.
    w.manager->ChangeSkin(white, 1.0f);
    w.world.Step(0.5f);
    const float grey = render.FogColor().r;
    EXPECT_GT(grey, 0.0f) << "on the way";
    EXPECT_LT(grey, 1.0f);
}

}  // namespace
}  // namespace duorun
