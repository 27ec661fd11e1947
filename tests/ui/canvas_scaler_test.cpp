// The canvas scaler: the factor it takes from the screen, and a tree laid out in its units.
#include <gtest/gtest.h>

#include <cmath>

#include "host/core/game_object.h"
#include "host/core/transform.h"
#include "host/core/world.h"
#include "host/ui/canvas_scaler.h"
#include "host/ui/event_system.h"
#include "host/ui/rect_transform.h"
#include "host/ui/screen_input.h"

namespace duorun {
namespace {

using Mode = CanvasScaler::ScaleMode;
using Match = CanvasScaler::ScreenMatchMode;

TEST(CanvasScaler, TheFactorFollowsTheModeTheReferenceAndTheMatch) {
    struct Case {
        const char* what;
        CanvasScaler::Settings settings;
        int width, height;
        float dpi;
        float scale;
    };
    const auto with = [](Mode mode, Match match, float m) {
        CanvasScaler::Settings s;
        s.uiScaleMode = mode;
        s.screenMatchMode = match;
        s.matchWidthOrHeight = m;
        return s;
    };
    const auto screen = [&](Match match, float m) {
        return with(Mode::ScaleWithScreenSize, match, m);
    };
    CanvasScaler::Settings zeroReference = screen(Match::Expand, 0);
    zeroReference.referenceResolution = {0, 1280};
    CanvasScaler::Settings zeroReferenceShrink = zeroReference;
    zeroReferenceShrink.screenMatchMode = Match::Shrink;
    CanvasScaler::Settings constant = with(Mode::ConstantPixelSize, Match::Expand, 0);
    constant.scaleFactor = 2.5f;
    CanvasScaler::Settings nanFactor = constant;
    nanFactor.scaleFactor = std::nanf("");
    const Case cases[] = {
        {"the reference itself", screen(Match::MatchWidthOrHeight, 0), 720, 1280, 0, 1.0f},
        {"width", screen(Match::MatchWidthOrHeight, 0), 1080, 1280, 0, 1.5f},
        {"height", screen(Match::MatchWidthOrHeight, 1), 1080, 2560, 0, 2.0f},
        // twice as wide, half as high: the log blend of 2 and 0.5 at 0.5 is 1
        {"blend", screen(Match::MatchWidthOrHeight, 0.5f), 1440, 640, 0, 1.0f},
        {"match beyond 1", screen(Match::MatchWidthOrHeight, 7), 1080, 2560, 0, 2.0f},
        {"expand, a tall phone", screen(Match::Expand, 0), 1170, 2532, 0, 1.625f},
        {"expand, landscape", screen(Match::Expand, 0), 2560, 1280, 0, 1.0f},
        {"shrink, landscape", screen(Match::Shrink, 0), 2560, 1280, 0, 2560.0f / 720.0f},
        {"constant pixels", constant, 100, 100, 300, 2.5f},
        {"physical", with(Mode::ConstantPhysicalSize, Match::Expand, 0), 100, 100, 480, 3.0f},
        {"physical, no density", with(Mode::ConstantPhysicalSize, Match::Expand, 0), 100, 100, 0,
         1.0f},
        {"no reference", zeroReference, 720, 1280, 0, 1.0f},
        {"no reference width, shrinking", zeroReferenceShrink, 720, 1280, 0, 1.0f},
        {"no reference width, twice the reference height", zeroReference, 1440, 2560, 0, 1.0f},
        {"a factor that is no number", nanFactor, 720, 1280, 0, 1.0f},
        {"a screen of no size", screen(Match::Expand, 0), 0, 0, 0, 1.0f / 1280.0f},
        {"a screen of no width", screen(Match::MatchWidthOrHeight, 0), 0, 1280, 0, 1.0f / 720.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(CanvasScaler::ComputeScale(c.settings, c.width, c.height, c.dpi), c.scale)
            << c.what;
}

// A canvas on a 1080x1920 screen with the 720x1280 reference: a corner badge made in
// reference units lands where 1.5 times its units put it.
TEST(CanvasScaler, ATreeIsLaidOutInReferenceUnitsAndKeepsItsAnchorsWhenTheFactorChanges) {
    World world;
    world.Get<InputState>().SetScreen(1080, 1920, 0);
    GameObject& canvas = world.CreateObject("Canvas");
    canvas.SetActive(false);
    RectTransform& root = canvas.AddComponent<RectTransform>();
    root.SetAnchorMin({0, 0});
    root.SetAnchorMax({1, 1});
    root.SetSizeDelta({0, 0});
    root.SetAnchoredPosition({0, 0});
    CanvasScaler& scaler = canvas.AddComponent<CanvasScaler>();
    scaler.settings.screenMatchMode = Match::Expand;
    GameObject& badgeObject = canvas.CreateChild("Badge");
    RectTransform& badge = badgeObject.AddComponent<RectTransform>();
    badge.SetAnchorMin({1, 1});
    badge.SetAnchorMax({1, 1});
    badge.SetPivot({1, 1});
    badge.SetSizeDelta({100, 50});
    badge.SetAnchoredPosition({-20, -20});
    canvas.SetActive(true);

    EXPECT_FLOAT_EQ(scaler.ScaleFactor(), 1.5f);
    EXPECT_EQ(root.Size(), Vector2(720, 1280));
    EXPECT_EQ(root.ScreenRect(), (Rect{{0, 0}, {1080, 1920}}));
    EXPECT_EQ(badge.Size(), Vector2(100, 50));
    EXPECT_EQ(badge.CanvasScale(), 1.5f);
    EXPECT_EQ(badge.ScreenRect(), (Rect{{900, 1815}, {1050, 1890}}));
    EXPECT_EQ(world.Get<UiEventSystem>().Raycast({1000, 1850}), nullptr)
        << "a badge without a handler or graphic is no hit target";

    // A new factor (here from a new reference): the elements below keep their anchored
    // positions in the new units. (A screen resize goes through front/screen_resize.h, which
    // keeps every element's anchored position from before the screen changed.)
    scaler.settings.referenceResolution = {1080, 1920};
    scaler.Refresh();
    EXPECT_FLOAT_EQ(scaler.ScaleFactor(), 1.0f);
    EXPECT_EQ(root.Size(), Vector2(1080, 1920));
    EXPECT_EQ(badge.ScreenRect(), (Rect{{960, 1850}, {1060, 1900}}));
    EXPECT_EQ(canvas.GetTransform().LocalScale(), Vector3(1, 1, 1));
}

// Rescaling after a screen change reaches every enabled scaler, and one disabled is left out
// without taking another with it.
TEST(CanvasScaler, RescalingReachesTheEnabledScalersOnly) {
    World world;
    world.Get<InputState>().SetScreen(720, 1280, 0);
    CanvasScaler& first = world.CreateObject("First").AddComponent<CanvasScaler>();
    CanvasScaler& second = world.CreateObject("Second").AddComponent<CanvasScaler>();
    first.settings.screenMatchMode = Match::Expand;
    second.settings.screenMatchMode = Match::Expand;
    first.Refresh();
    second.Refresh();
    ASSERT_FLOAT_EQ(first.ScaleFactor(), 1.0f);
    ASSERT_FLOAT_EQ(second.ScaleFactor(), 1.0f);
    first.SetEnabled(false);
    world.Get<InputState>().SetScreen(1080, 1920, 0);
    CanvasScaler::RescaleAll(world);
    EXPECT_FLOAT_EQ(second.ScaleFactor(), 1.5f);
    EXPECT_FLOAT_EQ(first.ScaleFactor(), 1.0f);
}

}  // namespace
}  // namespace duorun
