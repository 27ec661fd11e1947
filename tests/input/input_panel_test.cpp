/*
 * Drives an InputPanel with simulated touches and mouse input and checks which events it raises,
 * in what order and in which units. The fixture builds a world with a panel, and its listeners
 * turn events into text lines in a log or store vectors. A test queues input on the shared
 * InputState, steps the world so that the panel reads it, then compares the log. Input set between
 * two steps is seen as one frame, so where the steps fall is part of each scenario. The later
 * tests put an InputManager on top and check how it finds a panel, forwards subscriptions and
 * tracks a press.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "host/core/game_object.h"
#include "host/core/world.h"
#include "host/ui/rect_transform.h"
#include "host/ui/screen_input.h"
#include "input/input_manager.h"
#include "input/input_panel.h"

namespace duorun {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Two decimals hide the rounding of pixel-to-inch division, so log lines can be compared as exact
// strings.
std::string Text(const char* what, Vector2 v) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s %.2f,%.2f", what, v.x, v.y);
    return buf;
}

class InputPanelTest : public ::testing::Test {
protected:
    InputPanelTest() {
        // At 100 dots per inch a position in inches is the pixel position divided by 100: pixel
        // 250 is 2.50 inches.
        input.SetScreen(1000, 2000, 100);
        GameObject& o = world.CreateObject("InputPanel");
        auto& rect = o.AddComponent<RectTransform>();
        rect.SetAnchorMin({0, 0});
        rect.SetAnchorMax({1, 1});
        rect.SetSizeDelta({0, 0});
        rect.SetAnchoredPosition({0, 0});
        panel = &o.AddComponent<InputPanel>();
        // The listeners share one key, the fixture's address, as they belong to the same owner.
        const void* key = this;
        panel->OnInputStart.Add(key, [this](Vector2 v) { log.push_back(Text("start", v)); });
        panel->OnInputEnd.Add(key, [this](Vector2 v) { log.push_back(Text("end", v)); });
        panel->OnTap.Add(key, [this](Vector2 v) { log.push_back(Text("tap", v)); });
        panel->OnSwipe.Add(key, [this](Vector2 v, SwipeDirection d) {
            log.push_back(Text((std::string("swipe ") + ToString(d)).c_str(), v));
        });
        panel->OnSwipeCompleteWithPointerUp.Add(
            key, [this](Vector2 v) { log.push_back(Text("complete", v)); });
        // The per-frame events go to their own vectors, not the log, so the number of frames in a
        // press does not shift the log's indexes.
        panel->OnInputMove.Add(key, [this](Vector2 v) { moves.push_back(v); });
        panel->OnInputMovePosition.Add(key, [this](Vector2 v) { positions.push_back(v); });
        // One frame without input runs first, so a test's press is never the panel's first frame.
        world.Step(kFrame);
    }

    // Presses at `from`, moves through `path` one frame each, then releases where it is.
    void Press(Vector2 from, std::initializer_list<Vector2> path) {
        // The press has a frame to itself. Without that step the first point of the path would
        // merge into the press frame and not count as movement from `from`.
        input.BeginTouch(0, from);
        world.Step(kFrame);
        for (Vector2 p : path) {
            input.MoveTouch(0, p);
            world.Step(kFrame);
        }
        // No position is given, so the release happens at the last point of the path. A press
        // takes path length + 2 frames in all.
        input.EndTouch(0);
        world.Step(kFrame);
    }

    World world;
    // Must stay declared after `world`: members are initialised in declaration order, and this
    // reference is obtained from it.
    InputState& input = world.Get<InputState>();
    InputPanel* panel = nullptr;
    std::vector<std::string> log;
    std::vector<Vector2> moves;
    std::vector<Vector2> positions;
};

TEST_F(InputPanelTest, APressWithoutMovingIsATapWithPixelsWhileStartAndEndCarryInches) {
    // An empty path: 200,300 pixels is logged as 2.00,3.00 inches by start and end, but the tap
    // keeps the pixels.
    Press({200, 300}, {});
    EXPECT_EQ(log,
              (std::vector<std::string>{"start 2.00,3.00", "end 2.00,3.00", "tap 200.00,300.00"}));
    EXPECT_FALSE(panel->isInputActive);
}

TEST_F(InputPanelTest, AReleaseInThePressFrameIsATapHoweverFarItWent) {
    input.BeginTouch(0, {100, 100});
    input.MoveTouch(0, {900, 1900});
    // No step has run since BeginTouch, so press, move and release reach the panel in one frame.
    // The 8 by 18 inches travelled raise neither a swipe nor a move event.
    input.EndTouch(0);
    world.Step(kFrame);
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[2], "tap 900.00,1900.00");
    EXPECT_TRUE(moves.empty());
}

TEST_F(InputPanelTest, TracksMovementInInchesEveryFrame) {
    Press({200, 200}, {{210, 200}, {210, 220}});
    // The press frame's own update reports no movement.
    ASSERT_EQ(moves.size(), 3u);
    // Moves are differences from the frame before, positions are absolute: 10 pixels right gives
    // 0.1, then 20 pixels up gives 0.2, ending at 2.1,2.2. The release frame adds no entry, hence
    // three for a press with two moves.
    EXPECT_EQ(moves[0], Vector2(0, 0));
    EXPECT_NEAR(moves[1].x, 0.1f, 1e-5f);
    EXPECT_NEAR(moves[2].y, 0.2f, 1e-5f);
    ASSERT_EQ(positions.size(), 3u);
    EXPECT_NEAR(positions[2].x, 2.1f, 1e-5f);
    EXPECT_NEAR(positions[2].y, 2.2f, 1e-5f);
    // With both switches off a further press with movement must leave the two counts at 3.
    panel->riseOnInputMoveEvent = false;
    panel->riseOnInputMovePositionEvent = false;
    Press({200, 200}, {{300, 200}});
    EXPECT_EQ(moves.size(), 3u);
    EXPECT_EQ(positions.size(), 3u);
}

TEST_F(InputPanelTest, SwipeDirectionsAndTieBreaks) {
    struct Case {
        // Offset in pixels from the press point 200,200.
        Vector2 move;
        const char* swipe;
    };
    // With a 0.25-inch threshold at 100 dots per inch.
    const Case cases[] = {
        {{30, 0}, "swipe Right 230.00,200.00"},
        {{-30, 0}, "swipe Left 170.00,200.00"},
        {{0, 30}, "swipe Up 200.00,230.00"},
        {{0, -30}, "swipe Down 200.00,170.00"},
        // equal components are judged on the horizontal axis
        {{30, 30}, "swipe Right 230.00,230.00"},
        {{-30, -30}, "swipe Left 170.00,170.00"},
        // past the threshold in length, but neither component is
        {{20, 20}, "swipe Undefined 220.00,220.00"},
        {{-20, 20}, "swipe Undefined 180.00,220.00"},
        // a component of exactly the threshold counts towards the right and up only
        {{25, 5}, "swipe Right 225.00,205.00"},
        {{5, 25}, "swipe Up 205.00,225.00"},
        {{-25, 5}, "swipe Undefined 175.00,205.00"},
        {{5, -25}, "swipe Undefined 205.00,175.00"},
    };
    // 0.25 inches is 25 pixels here. The offset 20,20 is about 28.3 pixels long, so it is a swipe,
    // yet neither component reaches 25 and the direction stays Undefined.
    panel->swipeDistance = 0.25f;
    for (const Case& c : cases) {
        log.clear();
        Press({200, 200}, {{200 + c.move.x, 200 + c.move.y}});
        // Four lines are expected: start, swipe, end, complete. The swipe comes in the move frame,
        // before the release, which is why it sits at index 1.
        ASSERT_EQ(log.size(), 4u) << c.swipe;
        EXPECT_EQ(log[1], c.swipe);
        // rfind with position 0 can match only at the start, so this is a prefix test.
        EXPECT_EQ(log[3].rfind("complete", 0), 0u) << c.swipe;
    }
}

// The length decides whether it is a swipe: 0.08 on both axes is about 0.113 inches, over 0.1.
// Completion follows even though the direction is Undefined.
TEST_F(InputPanelTest, ADiagonalBelowTheThresholdOnBothAxesIsAnUndefinedSwipeNotATap) {
    // 0.08 inches on both axes with the default 0.1-inch threshold.
    Press({200, 200}, {{208, 208}});
    EXPECT_EQ(log, (std::vector<std::string>{"start 2.00,2.00", "swipe Undefined 208.00,208.00",
                                             "end 2.08,2.08", "complete 208.00,208.00"}));
}

TEST_F(InputPanelTest, AMoveOfExactlyTheThresholdIsNoSwipe) {
    panel->swipeDistance = 0.25f;
    // 25 pixels are exactly 0.25 inches, a value a float holds without rounding, so this tests
    // that the comparison is strict; 26 pixels then swipe.
    Press({50, 50}, {{75, 50}});
    EXPECT_EQ(log.back(), "tap 75.00,50.00");
    log.clear();
    Press({50, 50}, {{76, 50}});
    EXPECT_EQ(log[1], "swipe Right 76.00,50.00");
}

TEST_F(InputPanelTest, APressSwipesAtMostOnce) {
    // The first move, 50 pixels, already passes the 10-pixel threshold. The later points are also
    // far enough from the press and must not raise a second swipe.
    Press({200, 200}, {{250, 200}, {300, 200}, {200, 400}});
    int swipes = 0;
    for (const std::string& line : log) swipes += line.rfind("swipe", 0) == 0 ? 1 : 0;
    EXPECT_EQ(swipes, 1);
}

TEST_F(InputPanelTest, ASwipeThatCameBackRaisesNeitherCompletionNorTap) {
    // The finger ends 1 pixel from the press point, inside the threshold, so there is no
    // completion. The swipe already raised rules out a tap as well, and end is the last line.
    Press({200, 200}, {{250, 200}, {201, 200}});
    EXPECT_EQ(log, (std::vector<std::string>{"start 2.00,2.00", "swipe Right 250.00,200.00",
                                             "end 2.01,2.00"}));
    // Back to exactly the threshold is back too.
    panel->swipeDistance = 0.25f;
    log.clear();
    Press({200, 200}, {{250, 200}, {225, 200}});
    EXPECT_EQ(log.back(), "end 2.25,2.00");
}

TEST_F(InputPanelTest, CompletionJudgesTheLastTrackedPositionNotTheRelease) {
    input.BeginTouch(0, {200, 200});
    world.Step(kFrame);
    input.MoveTouch(0, {250, 200});
    world.Step(kFrame);
    // Back at the start in the release frame: the last tracked position still stands.
    input.EndTouch(0, {200, 200});
    world.Step(kFrame);
    // The last tracked point, 250, is 50 pixels from the press, so the swipe completes, while the
    // event itself carries the release position 200.
    EXPECT_EQ(log.back(), "complete 200.00,200.00");
}

TEST_F(InputPanelTest, WithSwipeChecksOffEveryReleaseIsATap) {
    panel->riseCheckForSwipesEvent = false;
    Press({200, 200}, {{600, 200}});
    EXPECT_EQ(log.back(), "tap 600.00,200.00");
    // Start, end and tap only: the 400-pixel move leaves no swipe line.
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(InputPanelTest, PositionsFollowTheFirstTouchInTheHostsList) {
    input.BeginTouch(4, {200, 200});
    input.BeginTouch(9, {500, 500});
    world.Step(kFrame);
    // Only the second touch moves, by 400 pixels on both axes. Were it followed, the positions
    // would leave 2,2 and a swipe would replace the tap.
    input.MoveTouch(9, {900, 900});
    world.Step(kFrame);
    world.Step(kFrame);
    input.EndTouch(9);
    input.EndTouch(4);
    world.Step(kFrame);
    for (Vector2 p : positions) EXPECT_EQ(p, Vector2(2, 2));
    EXPECT_EQ(log.back(), "tap 200.00,200.00");
}

TEST_F(InputPanelTest, TheMouseServesWhenThereIsNoTouch) {
    input.SetMousePosition({300, 400});
    input.SetMouseButton(0, true);
    world.Step(kFrame);
    input.SetMouseButton(0, false);
    world.Step(kFrame);
    EXPECT_EQ(log,
              (std::vector<std::string>{"start 3.00,4.00", "end 3.00,4.00", "tap 300.00,400.00"}));
}

TEST_F(InputPanelTest, WithoutAReportedDensityInchesUseTheFallback) {
    input.SetDpi(0);
    Press({320, 160}, {});
    // 320 pixels read as 2 inches and 160 as 1, so the fallback is 160 dots per inch.
    EXPECT_EQ(log.front(), "start 2.00,1.00");
}

// ---- the manager --------------------------------------------------------------------------

class Listener final : public Behaviour {
public:
    void OnInputStart(Vector2) { ++starts; }
    void OnSwipe(Vector2, SwipeDirection d) { last = d; }
    int starts = 0;
    // Starts as Undefined, so a Down seen later can only have come from the event.
    SwipeDirection last = SwipeDirection::Undefined;
};

TEST_F(InputPanelTest, TheManagerFindsThePanelAndForwardsSubscriptions) {
    GameObject& m = world.CreateObject("InputManager");
    auto& manager = m.AddComponent<InputManager>();
    EXPECT_EQ(InputManager::Instance(), &manager);
    EXPECT_EQ(manager.InputPanel(), panel);
    auto& listener = world.CreateObject("listener").AddComponent<Listener>();
    manager.OnInputStart().Add(&listener, &Listener::OnInputStart);
    manager.OnSwipe().Add(&listener, &Listener::OnSwipe);

    input.BeginTouch(0, {200, 200});
    world.Step(kFrame);
    EXPECT_TRUE(manager.HasInputStarted());
    // 100 pixels down is a full inch, well past the default threshold, so the forwarded swipe
    // event fires with Down.
    input.MoveTouch(0, {200, 100});
    world.Step(kFrame);
    EXPECT_TRUE(manager.HasInputStarted());
    input.EndTouch(0);
    world.Step(kFrame);
    EXPECT_FALSE(manager.HasInputStarted());
    EXPECT_EQ(listener.starts, 1);
    EXPECT_EQ(listener.last, SwipeDirection::Down);

    // Remove returns true when it found the subscription; the next press must then leave the count
    // at 1.
    EXPECT_TRUE(manager.OnInputStart().Remove(&listener, &Listener::OnInputStart));
    Press({200, 200}, {});
    EXPECT_EQ(listener.starts, 1);
}

TEST_F(InputPanelTest, DisablingTheManagerStopsItsOwnTracking) {
    // Counted before the manager exists, so equal counts after disabling show that its own
    // subscriptions to the panel are gone.
    const std::size_t starts = panel->OnInputStart.Count(), ends = panel->OnInputEnd.Count();
    auto& manager = world.CreateObject("InputManager").AddComponent<InputManager>();
    manager.SetEnabled(false);
    EXPECT_EQ(panel->OnInputStart.Count(), starts) << "no listener is left behind";
    EXPECT_EQ(panel->OnInputEnd.Count(), ends);
    input.BeginTouch(0, {200, 200});
    world.Step(kFrame);
    // Asked while the touch is still held, when an enabled manager would answer true.
    EXPECT_FALSE(manager.HasInputStarted());
    input.EndTouch(0);
    world.Step(kFrame);
}

TEST(InputManager, WithoutAPanelSubscribingAddsNothing) {
    World world;
    auto& manager = world.CreateObject("InputManager").AddComponent<InputManager>();
    auto& listener = world.CreateObject("listener").AddComponent<Listener>();
    EXPECT_EQ(manager.InputPanel(), nullptr);
    manager.OnInputStart().Add(&listener, &Listener::OnInputStart);
    // The events can be used without a panel, but Add keeps nothing, so there is nothing for
    // Remove to find.
    EXPECT_FALSE(manager.OnInputStart().Remove(&listener, &Listener::OnInputStart));
    world.Step(kFrame);
    manager.SetEnabled(false);
}

TEST(InputManager, AGonePanelIsReplacedByTheNextOneFound) {
    World world;
    auto& manager = world.CreateObject("InputManager").AddComponent<InputManager>();
    GameObject& first = world.CreateObject("first");
    auto& a = first.AddComponent<InputPanel>();
    manager.SetInputPanel(&a);
    EXPECT_EQ(manager.InputPanel(), &a);
    auto& b = world.CreateObject("second").AddComponent<InputPanel>();
    // A panel that is set and alive stays chosen when another one appears.
    EXPECT_EQ(manager.InputPanel(), &a);
    world.Destroy(first);
    world.Step(kFrame);
    // The manager looks again once its panel is gone, with no further call to SetInputPanel.
    EXPECT_EQ(manager.InputPanel(), &b);
}

// At 100 dpi, 10 pixels are exactly the 0.1-inch threshold: no swipe, wherever the press is
// made. (Subtracting the two positions in inches rounds differently at different places.)
TEST_F(InputPanelTest, ASwipesLengthDoesNotDependOnWhereItIsMade) {
    for (const float x : {0.0f, 5.0f, 8.0f, 13.0f, 517.0f}) {
        SCOPED_TRACE(x);
        log.clear();
        Press({x, 500}, {{x + 10, 500}});
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back().rfind("tap", 0), 0u) << log.back();
        log.clear();
        // 11 pixels are 0.11 inches, just past the threshold, so each place is tested on both
        // sides of it.
        Press({x, 500}, {{x + 11, 500}});
        ASSERT_GE(log.size(), 2u);
        EXPECT_EQ(log[1].rfind("swipe Right", 0), 0u) << log[1];
    }
}

}  // namespace
}  // namespace duorun
