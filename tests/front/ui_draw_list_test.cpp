// What the screen-space pass is given to draw beyond the UI elements.
#include <gtest/gtest.h>

#include "front/text_atlas.h"
#include "front/ui_draw_list.h"
#include "host/core/game_object.h"
#include "host/core/world.h"
#include "host/ui/image.h"
#include "host/ui/immediate_gui.h"
#include "host/ui/rect_transform.h"
#include "host/ui/screen_input.h"

namespace duorun {
namespace {

TEST(UiDrawList, DevelopmentToolsButtonsAreDrawnOnTopWhereTheyAreAsked) {
    const front::TextAtlas atlas = front::TextAtlas::Load(DUORUN_FONT_FILE);
    World world;
    world.Get<InputState>().SetScreen(400, 800, 0);
    front::UiDrawList list(atlas);
    list.Build(world);
    EXPECT_EQ(list.QuadCount(), 0u);
    EXPECT_EQ(world.TryGet<ImmediateGui>(), nullptr) << "drawing must not make the tool layer";

    ImmediateGui::Of(world).AddPass(&list, [&world] {
        ImmediateGui::Of(world).Button({10, 20, 160, 40}, "Next object");
    });
    world.Step(0.02f);
    list.Build(world);
    // The box first, then a quad for each letter of the label ("Next object" has ten).
    ASSERT_EQ(list.QuadCount(), 11u);
    Vector2 min = list.Vertices()[0].position;
    Vector2 max = min;
    for (int i = 0; i < 6; ++i) {
        min = glm::min(min, list.Vertices()[i].position);
        max = glm::max(max, list.Vertices()[i].position);
    }
    // Tools place buttons from the top-left; the pass counts from the bottom-left.
    EXPECT_EQ(min, Vector2(10, 740));
    EXPECT_EQ(max, Vector2(170, 780));
    for (std::size_t v = 6; v < list.Vertices().size(); ++v) {
        EXPECT_GE(list.Vertices()[v].position.x, 10.0f);
        EXPECT_LE(list.Vertices()[v].position.x, 170.0f);
        EXPECT_EQ(list.Vertices()[v].params.z, 0.0f) << "the tools' labels have no outline";
    }
}

// An element with only a ring, or only an image, is drawn: one quad of its shape each, the
// ring's drawn fraction with it.
TEST(UiDrawList, AnElementWithOnlyARingOrOnlyAnImageIsDrawn) {
    const front::TextAtlas atlas = front::TextAtlas::Load(DUORUN_FONT_FILE);
    World world;
    world.Get<InputState>().SetScreen(400, 800, 0);
    GameObject& ringObject = world.CreateObject("Ring");
    ringObject.AddComponent<RectTransform>().SetSizeDelta({100, 100});
    ringObject.AddComponent<CircularProgressImage>().SetFillFraction(0.25f);
    GameObject& imageObject = world.CreateObject("Image");
    imageObject.AddComponent<RectTransform>().SetSizeDelta({50, 50});
    imageObject.AddComponent<Image>();
    front::UiDrawList list(atlas);
    list.Build(world);
    ASSERT_EQ(list.QuadCount(), 2u);
    EXPECT_EQ(list.Vertices()[0].params.x, static_cast<float>(front::UiShape::Ring));
    EXPECT_EQ(list.Vertices()[0].params.y, 0.25f);
    EXPECT_EQ(list.Vertices()[6].params.x, static_cast<float>(front::UiShape::Solid));
}

// An element's transform scale (a punch or scale tween) grows its quad about its pivot: from
// the pivot each corner lies scale times as far as in its layout rectangle.
TEST(UiDrawList, AScaledElementIsDrawnScaledAboutItsPivot) {
    const front::TextAtlas atlas = front::TextAtlas::Load(DUORUN_FONT_FILE);
    for (const Vector2 pivot : {Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(1, 0.25f)}) {
        SCOPED_TRACE(::testing::Message() << "pivot " << pivot.x << ", " << pivot.y);
        World world;
        world.Get<InputState>().SetScreen(400, 800, 0);
        GameObject& object = world.CreateObject("Image");
        RectTransform& place = object.AddComponent<RectTransform>();
        place.SetSizeDelta({40, 60});
        place.SetPivot(pivot);
        object.AddComponent<Image>();
        object.GetTransform().SetLocalScale({2, 3, 1});
        const Rect r = place.ScreenRect();
        const Vector2 at = r.min + r.Size() * pivot;
        front::UiDrawList list(atlas);
        list.Build(world);
        ASSERT_EQ(list.QuadCount(), 1u);
        Vector2 min = list.Vertices()[0].position, max = min;
        for (int i = 0; i < 6; ++i) {
            min = glm::min(min, list.Vertices()[i].position);
            max = glm::max(max, list.Vertices()[i].position);
        }
        const Vector2 scale(2, 3), low = at + (r.min - at) * scale,
                                   high = at + (r.max - at) * scale;
        EXPECT_NEAR(min.x, low.x, 1e-3f);
        EXPECT_NEAR(min.y, low.y, 1e-3f);
        EXPECT_NEAR(max.x, high.x, 1e-3f);
        EXPECT_NEAR(max.y, high.y, 1e-3f);
    }
}

}  // namespace
}  // namespace duorun
