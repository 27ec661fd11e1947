// The helpers a game's tests build on (duorun::testing, tests/support): stepping a world and
// tapping the screen as a finger would.
#include <gtest/gtest.h>

#include "host/core/game_object.h"
#include "host/core/world.h"
#include "host/ui/button.h"
#include "host/ui/image.h"
#include "host/ui/rect_transform.h"
#include "host/ui/screen_input.h"
#include "host/ui/text_label.h"
#include "support/pointer.h"
#include "support/world_steps.h"

namespace duorun {
namespace {

RectTransform& Element(World& world, const char* name, Vector2 position, Vector2 size,
                       GameObject* parent = nullptr) {
    GameObject& o = parent ? parent->CreateChild(name) : world.CreateObject(name);
    auto& rect = o.AddComponent<RectTransform>();
    rect.SetAnchorMin({0, 0});
    rect.SetAnchorMax({0, 0});
    rect.SetPivot({0, 0});
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(position);
    return rect;
}

TEST(TestingHelpers, TapElementTapsOnlyWhatAFingerWouldReach) {
    World world;
    world.Get<InputState>().SetScreen(1000, 2000, 100);
    GameObject& button = Element(world, "button", {0, 0}, {200, 100}).GetGameObject();
    int clicks = 0;
    button.AddComponent<Button>().OnClick.Add(static_cast<const void*>(&clicks), [&] { ++clicks; });
    // A label on it takes the hit and hands the press to the button.
    Element(world, "label", {50, 25}, {100, 50}, &button).GetGameObject().AddComponent<TextLabel>();
    EXPECT_TRUE(testing::TapElement(world, button));
    EXPECT_EQ(clicks, 1);

    // Covered by an image drawn later, it cannot be reached: nothing is tapped.
    Element(world, "cover", {0, 0}, {500, 500}).GetGameObject().AddComponent<Image>();
    EXPECT_FALSE(testing::TapElement(world, button));
    EXPECT_EQ(clicks, 1);
    // Nor is an object without a rectangle.
    EXPECT_FALSE(testing::TapElement(world, world.CreateObject("plain")));
    EXPECT_TRUE(world.Get<InputState>().Touches().empty());
}

TEST(TestingHelpers, StepUntilStopsWhenItHoldsOrWhenTheTimeIsUp) {
    World world;
    EXPECT_TRUE(testing::StepUntil(
        world, [&] { return world.GetTime().FrameCount() >= 3; }, 1.0f));
    EXPECT_EQ(world.GetTime().FrameCount(), 3);
    EXPECT_FALSE(testing::StepUntil(
        world, [] { return false; }, 0.5f));
    EXPECT_EQ(world.GetTime().FrameCount(), 3 + 30);
    // A second of frames of 1/60 is 60 of them, though 60 times 1/60 in floats is not 1.
    EXPECT_EQ(testing::StepSeconds(world, 1.0f), 60);
    testing::StepFrames(world, 2, 0.25f);
    EXPECT_EQ(world.GetTime().FrameCount(), 3 + 30 + 60 + 2);
}

}  // namespace
}  // namespace duorun
