// A window resize: the UI follows the new screen size.
#include <gtest/gtest.h>

#include "front/pointer_input.h"
#include "front/screen_resize.h"
#include "host/core/game_object.h"
#include "host/core/scene.h"
#include "host/core/world.h"
#include "host/ui/canvas_scaler.h"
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

// A density change alone (the window moved to another monitor) is a resize too: the screen
// takes the new density and a scaler that follows it rescales.
TEST(ScreenResize, ADensityChangeAloneIsApplied) {
    World world;
    world.Get<InputState>().SetScreen(450, 800, 160);
    GameObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<RectTransform>();
    CanvasScaler& scaler = canvas.AddComponent<CanvasScaler>();
    scaler.settings.uiScaleMode = CanvasScaler::ScaleMode::ConstantPhysicalSize;
    scaler.Refresh();
    ASSERT_EQ(scaler.ScaleFactor(), 1.0f);

    front::ResizeScreen(world, 450, 800, 320);
    EXPECT_EQ(world.Get<InputState>().ReportedDpi(), 320.0f);
    EXPECT_EQ(scaler.ScaleFactor(), 2.0f);
}

// UI kept alive across scenes (a loading curtain, a debug overlay) follows a resize from the
// window as the scene's own UI does, also after the scene it came from is gone.
TEST(ScreenResize, UiKeptAliveAcrossScenesIsPlacedAnew) {
    World world;
    front::PointerInput pointer(world);
    pointer.SetScreen(450, 800, 0);
    Scene& first = world.CreateScene("First");
    world.SetActiveScene(first);
    GameObject& overlay = world.CreateObject("Overlay");
    RectTransform& corner = overlay.AddComponent<RectTransform>();
    corner.SetAnchorMin({1, 0});
    corner.SetAnchorMax({1, 0});
    corner.SetPivot({1, 0});
    corner.SetSizeDelta({40, 20});
    corner.SetAnchoredPosition({-5, 5});
    world.KeepAlive(overlay);
    Scene& second = world.CreateScene("Second");
    world.SetActiveScene(second);
    world.UnloadSceneNow(first);

    pointer.SetScreen(720, 1280, 0);
    EXPECT_EQ(corner.ScreenRect(), (Rect{{675, 5}, {715, 25}}));
}

}  // namespace
}  // namespace duorun
