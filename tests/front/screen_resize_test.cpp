// A window resize: the UI follows the new screen size.
#include <gtest/gtest.h>

#include "front/screen_resize.h"
#include "host/core/game_object.h"
#include "host/core/world.h"
#include "host/ui/rect_transform.h"
#include "host/ui/screen_input.h"

namespace duorun {
namespace {

TEST(ScreenResize, ElementsKeepTheirAnchorsAcrossAResize) {
    World world;
    world.Get<InputState>().SetScreen(450, 800, 0);
    GameObject& canvas = world.CreateObject("Canvas");
    RectTransform& full = canvas.AddComponent<RectTransform>();
    // Corner-to-corner anchors with a zero size delta make this element cover the screen whatever
    // its size.
    full.SetAnchorMin({0, 0});
    full.SetAnchorMax({1, 1});
    full.SetSizeDelta({0, 0});
    full.SetAnchoredPosition({0, 0});
    GameObject& counter = world.CreateObject("Counter");
    counter.GetTransform().SetParent(&canvas.GetTransform(), false);
    RectTransform& corner = counter.AddComponent<RectTransform>();
    // Anchor and pivot both sit at the top right, so after the resize the offset of -10 puts the
    // upper corner at 720 - 10, 1280 - 10 and the lower one 50 less on both axes: 660, 1220.
    corner.SetAnchorMin({1, 1});
    corner.SetAnchorMax({1, 1});
    corner.SetPivot({1, 1});
    corner.SetSizeDelta({50, 50});
    corner.SetAnchoredPosition({-10, -10});
    GameObject& hidden = world.CreateObject("Hidden");
    hidden.GetTransform().SetParent(&canvas.GetTransform(), false);
    RectTransform& centre = hidden.AddComponent<RectTransform>();
    // The anchors and pivot stay at their defaults; the expected rectangle shows that these are
    // central: 360 and 640, plus and minus 10.
    centre.SetSizeDelta({20, 20});
    centre.SetAnchoredPosition({0, 0});
    hidden.SetActive(false);

    front::ResizeScreen(world, 720, 1280, 96);
    EXPECT_EQ(world.Get<InputState>().ScreenWidth(), 720);
    EXPECT_EQ(world.Get<InputState>().ReportedDpi(), 96.0f);
    EXPECT_EQ(full.ScreenRect(), (Rect{{0, 0}, {720, 1280}}));
    EXPECT_EQ(corner.ScreenRect(), (Rect{{660, 1220}, {710, 1270}}));
    // Inactive elements follow too, for when they show.
    EXPECT_EQ(centre.ScreenRect(), (Rect{{350, 630}, {370, 650}}));
}

}  // namespace
}  // namespace duorun
