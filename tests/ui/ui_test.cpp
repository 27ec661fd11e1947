/*
 * Checks how raw touches and mouse changes become component events, how rectangles are laid out,
 * and which values the UI elements accept. The pointer tests mostly follow one path: lay out
 * elements on a 1000 x 2000 screen, feed the input state, step the world, then compare a shared
 * log of "name event" entries in order. Input is handled during a step, so several changes made
 * before one step arrive together, in the order they were made. Raycasts and layout read the
 * present tree and need no step. The static screen and touch queries answer for the current world.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "host/core/game_object.h"
#include "host/core/transform.h"
#include "host/core/world.h"
#include "host/ui/button.h"
#include "host/ui/canvas_group.h"
#include "host/ui/event_system.h"
#include "host/ui/image.h"
#include "host/ui/log_console.h"
#include "host/ui/rect_transform.h"
#include "host/ui/screen_input.h"
#include "host/ui/slider.h"
#include "host/ui/text_label.h"

namespace duorun {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Writes every event it hears, with its object's name, to a shared log.
class Recorder final : public Component,
                       public IPointerDownHandler,
                       public IPointerUpHandler,
                       public IPointerClickHandler,
                       public IBeginDragHandler,
                       public IDragHandler,
                       public IEndDragHandler {
public:
    explicit Recorder(std::vector<std::string>& log) : log_(log) {}
    void OnPointerDown(const PointerEventData& e) override { Write("down", e); }
    void OnPointerUp(const PointerEventData& e) override { Write("up", e); }
    void OnPointerClick(const PointerEventData& e) override { Write("click", e); }
    void OnBeginDrag(const PointerEventData& e) override { Write("begin", e); }
    // The delta goes into the text so that one string comparison also checks how far each drag
    // event moved. Fractions are cut off, so the tests drag by whole pixels.
    void OnDrag(const PointerEventData& e) override {
        Write("drag " + std::to_string(static_cast<int>(e.delta.x)) + "," +
                  std::to_string(static_cast<int>(e.delta.y)),
              e);
    }
    void OnEndDrag(const PointerEventData& e) override { Write("end", e); }
    // Gets one entry per line this recorder adds to the log. While it is the sole writer, index i
    // means the same event in both, so the two have to be cleared together.
    std::vector<PointerEventData> data;

private:
    void Write(const std::string& what, const PointerEventData& e) {
        log_.push_back(Name() + " " + what);
        data.push_back(e);
    }
    std::vector<std::string>& log_;
};

class UiTest : public ::testing::Test {
protected:
    UiTest() { input.SetScreen(1000, 2000, 100); }

    // An element laid out from the bottom-left corner of its parent.
    RectTransform& Element(const std::string& name, Vector2 position, Vector2 size,
                           GameObject* parent = nullptr) {
        GameObject& o = parent ? parent->CreateChild(name) : world.CreateObject(name);
        auto& rect = o.AddComponent<RectTransform>();
        // With both anchors and the pivot at the corner, the anchored position is the element's
        // bottom-left corner and the size delta is its full size.
        rect.SetAnchorMin({0, 0});
        rect.SetAnchorMax({0, 0});
        rect.SetPivot({0, 0});
        rect.SetSizeDelta(size);
        rect.SetAnchoredPosition(position);
        return rect;
    }
    Recorder& Listen(RectTransform& rect) {
        return rect.GetGameObject().AddComponent<Recorder>(log);
    }
    // Down and up fall between two frames, so the single step delivers down, up and click in turn.
    void Tap(Vector2 at) {
        input.BeginTouch(1, at);
        input.EndTouch(1);
        world.Step(kFrame);
    }

    World world;
    // Bound to a part of `world`, which therefore has to be declared before it.
    InputState& input = world.Get<InputState>();
    std::vector<std::string> log;
};

TEST_F(UiTest, TheLastHitElementInHierarchyOrderIsOnTop) {
    RectTransform& back = Element("back", {0, 0}, {500, 500});
    RectTransform& front = Element("front", {100, 100}, {200, 200});
    RectTransform& child = Element("child", {0, 0}, {50, 50}, &back.GetGameObject());
    Listen(back);
    Listen(front);
    Listen(child);
    // (150, 150) is inside both back and front, and front was made later. (10, 10) misses front,
    // which starts at 100.
    EXPECT_EQ(world.Get<UiEventSystem>().Raycast({150, 150}), &front.GetGameObject());
    // The child is drawn after its parent but before the parent's later sibling.
    EXPECT_EQ(world.Get<UiEventSystem>().Raycast({10, 10}), &child.GetGameObject());
    EXPECT_EQ(world.Get<UiEventSystem>().Raycast({400, 400}), &back.GetGameObject());
    EXPECT_EQ(world.Get<UiEventSystem>().Raycast({600, 600}), nullptr);
    Tap({150, 150});
    EXPECT_EQ(log, (std::vector<std::string>{"front down", "front up", "front click"}));
}

TEST_F(UiTest, EventsGoToTheNearestHandlerAboveTheHitElement) {
    RectTransform& button = Element("button", {0, 0}, {300, 100});
    RectTransform& label = Element("label", {10, 10}, {100, 50}, &button.GetGameObject());
    // The text takes the hit because it is drawn on top, but it has no pointer handler, so the
    // search climbs to the button and the log carries the button's name.
    label.GetGameObject().AddComponent<TextLabel>();
    Listen(button);
    Tap({20, 20});
    EXPECT_EQ(log, (std::vector<std::string>{"button down", "button up", "button click"}));
}

TEST_F(UiTest, AGroupThatDoesNotBlockLetsPointerHitsThrough) {
    RectTransform& below = Element("below", {0, 0}, {500, 500});
    RectTransform& cover = Element("cover", {0, 0}, {500, 500});
    // The group sits on the cover while the graphic that takes the hit is on a child, so turning
    // its blocking off has to reach down the tree as well.
    Element("inner", {0, 0}, {500, 500}, &cover.GetGameObject())
        .GetGameObject()
        .AddComponent<Image>();
    Listen(below);
    Listen(cover);
    auto& group = cover.GetGameObject().AddComponent<CanvasGroup>();
    Tap({50, 50});
    // The image inside the cover takes the hit; the cover handles it.
    EXPECT_EQ(log.front(), "cover down");
    log.clear();
    group.SetBlocksRaycasts(false);
    Tap({50, 50});
    EXPECT_EQ(log.front(), "below down");
    // A disabled group has no say.
    log.clear();
    group.SetEnabled(false);
    Tap({50, 50});
    EXPECT_EQ(log.front(), "cover down");
}

TEST_F(UiTest, APressBecomesADragPastTheThreshold) {
    RectTransform& panel = Element("panel", {0, 0}, {1000, 2000});
    Recorder& r = Listen(panel);
    input.BeginTouch(3, {100, 100});
    world.Step(kFrame);
    input.MoveTouch(3, {105, 100});  // below the 10-pixel threshold
    world.Step(kFrame);
    // Now about 31.6 pixels from the press. The drag begins, but its delta counts from the last
    // frame's (105, 100), hence 25,-10; the 5 pixels moved below the threshold are in no event.
    input.MoveTouch(3, {130, 90});
    world.Step(kFrame);
    world.Step(kFrame);  // no movement, no drag event
    input.MoveTouch(3, {130, 70});
    world.Step(kFrame);
    // The lift brings its own last move: the 10 pixels from (130, 70) are dragged before the up.
    // The end of the drag follows the up, and no click comes after a drag.
    input.EndTouch(3, {140, 70});
    world.Step(kFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"panel down", "panel begin", "panel drag 25,-10",
                                             "panel drag 0,-20", "panel drag 10,0", "panel up",
                                             "panel end"}));
    // The press position and target stay those of the first contact through the whole gesture,
    // while the position follows the finger.
    for (const PointerEventData& e : r.data) {
        EXPECT_EQ(e.pointerId, 3);
        EXPECT_EQ(e.pressPosition, Vector2(100, 100));
        EXPECT_EQ(e.pointerPress.Get(), &panel.GetGameObject());
    }
    EXPECT_EQ(r.data.back().position, Vector2(140, 70));
    EXPECT_FALSE(world.Get<UiEventSystem>().IsPointerDown(3));
}

TEST_F(UiTest, AMoveOfExactlyTheThresholdStartsADrag) {
    struct Case {
        Vector2 to;
        bool drags;
    };
    // From (100, 100) with the 10-pixel threshold, at the baseline density that leaves it as set.
    const Case cases[] = {{{109, 100}, false}, {{110, 100}, true}, {{106, 108}, true}};
    input.SetDpi(InputState::kFallbackDpi);
    RectTransform& panel = Element("panel", {0, 0}, {1000, 2000});
    Listen(panel);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.to.x << "," << c.to.y);
        log.clear();
        input.BeginTouch(3, {100, 100});
        world.Step(kFrame);
        input.MoveTouch(3, c.to);
        world.Step(kFrame);
        EXPECT_EQ(std::count(log.begin(), log.end(), "panel begin"), c.drags ? 1 : 0);
        input.EndTouch(3);
        world.Step(kFrame);
    }
}

TEST_F(UiTest, TheDragThresholdScalesWithTheScreensDensity) {
    struct Case {
        float dpi;
        float pixels;
    };
    // The default 10 pixels hold at 160 dpi and are the same distance on denser screens.
    const Case cases[] = {{160, 10}, {320, 20}, {480, 30}, {0, 10}};
    RectTransform& panel = Element("panel", {0, 0}, {1000, 2000});
    Listen(panel);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dpi);
        input.SetDpi(c.dpi);
        EXPECT_FLOAT_EQ(world.Get<UiEventSystem>().EffectiveDragThreshold(), c.pixels);
        for (const float moved : {c.pixels - 1, c.pixels}) {
            log.clear();
            input.BeginTouch(3, {100, 100});
            world.Step(kFrame);
            input.MoveTouch(3, {100 + moved, 100});
            world.Step(kFrame);
            EXPECT_EQ(std::count(log.begin(), log.end(), "panel begin"), moved < c.pixels ? 0 : 1);
            input.EndTouch(3);
            world.Step(kFrame);
        }
    }
}

TEST_F(UiTest, PressAndReleaseBetweenTwoFramesReachTheHandlers) {
    RectTransform& panel = Element("panel", {0, 0}, {1000, 2000});
    Listen(panel);
    // A finger down, lifted and put down again, all between two frames.
    input.BeginTouch(2, {100, 100});
    world.Step(kFrame);
    log.clear();
    input.EndTouch(2);
    input.BeginTouch(2, {300, 300});
    world.Step(kFrame);
    // Both presses use finger 2, yet the first one's up and click come before the second one's
    // down. Looking just at the latest state of the finger would lose the release, since it is
    // down both before and after the step.
    EXPECT_EQ(log, (std::vector<std::string>{"panel up", "panel click", "panel down"}));
    EXPECT_TRUE(world.Get<UiEventSystem>().IsPointerDown(2));
    input.EndTouch(2);
    world.Step(kFrame);
    // A click pressed and released between two frames, then one released and pressed again.
    log.clear();
    input.SetMousePosition({200, 200});
    input.SetMouseButton(0, true);
    input.SetMouseButton(0, false);
    world.Step(kFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"panel down", "panel up", "panel click"}));
    input.SetMouseButton(0, true);
    world.Step(kFrame);
    log.clear();
    input.SetMouseButton(0, false);
    input.SetMouseButton(0, true);
    world.Step(kFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"panel up", "panel click", "panel down"}));
    EXPECT_TRUE(world.Get<UiEventSystem>().IsPointerDown(kMousePointerId));
}

TEST_F(UiTest, DragAndPressTargetsAreFoundSeparatelyAndKeptForThePress) {
    // A drag-only panel behind a tap-only child, as a steering panel with a button on it.
    class DragOnly final : public Component, public IDragHandler {
    public:
        explicit DragOnly(int& drags) : drags_(drags) {}
        void OnDrag(const PointerEventData&) override { ++drags_; }

    private:
        int& drags_;
    };
    RectTransform& panel = Element("panel", {0, 0}, {1000, 2000});
    int drags = 0;
    // Handles drags but no presses, so one touch finds two targets: the button for the press, and
    // the panel, reached by climbing from the button, for the drag.
    panel.GetGameObject().AddComponent<DragOnly>(drags);
    RectTransform& rect = Element("button", {0, 0}, {100, 100}, &panel.GetGameObject());
    auto& button = rect.GetGameObject().AddComponent<Button>();
    int clicks = 0;
    button.OnClick.Add(static_cast<const void*>(&clicks), [&] { ++clicks; });
    input.BeginTouch(0, {50, 50});
    world.Step(kFrame);
    // 450 pixels, far past the threshold and off the button. The one move makes one drag event for
    // the panel, and the button gets no click when the finger lifts.
    input.MoveTouch(0, {500, 50});
    world.Step(kFrame);
    input.EndTouch(0);
    world.Step(kFrame);
    EXPECT_EQ(drags, 1);
    EXPECT_EQ(clicks, 0);
    // Without the drag, the same press clicks the button.
    input.BeginTouch(0, {50, 50});
    // Only 5 pixels from the press, so it is no drag, and the finger is still on the button when
    // it lifts.
    input.EndTouch(0, {55, 50});
    world.Step(kFrame);
    EXPECT_EQ(drags, 1);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, AClickNeedsTheReleaseOverThePressTarget) {
    RectTransform& a = Element("a", {0, 0}, {100, 100});
    RectTransform& b = Element("b", {200, 0}, {100, 100});
    Listen(a);
    Listen(b);
    // Without this the 200-pixel move would become a drag, and the missing click would prove
    // nothing about where the release has to be.
    world.Get<UiEventSystem>().SetDragThreshold(1000);
    input.BeginTouch(0, {50, 50});
    world.Step(kFrame);
    input.EndTouch(0, {250, 50});
    world.Step(kFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"a down", "a up"}));
}

TEST_F(UiTest, ButtonsClickOnlyWhileInteractable) {
    RectTransform& rect = Element("button", {0, 0}, {100, 100});
    auto& button = rect.GetGameObject().AddComponent<Button>();
    int clicks = 0;
    button.OnClick.Add(static_cast<const void*>(&clicks), [&] { ++clicks; });
    Tap({50, 50});
    EXPECT_EQ(clicks, 1);
    button.SetInteractable(false);
    Tap({50, 50});
    EXPECT_EQ(clicks, 1);
    button.SetInteractable(true);
    auto& group = rect.GetGameObject().AddComponent<CanvasGroup>();
    group.SetInteractable(false);
    Tap({50, 50});
    // Called from code, a click obeys the same conditions as a tap, the group's included.
    button.Click();
    EXPECT_EQ(clicks, 1);
    group.SetInteractable(true);
    button.Click();
    EXPECT_EQ(clicks, 2);
}

TEST_F(UiTest, TheMouseIsAPointerToo) {
    RectTransform& rect = Element("panel", {0, 0}, {1000, 2000});
    Recorder& r = Listen(rect);
    input.SetMousePosition({10, 20});
    input.SetMouseButton(0, true);
    world.Step(kFrame);
    input.SetMousePosition({40, 20});
    world.Step(kFrame);
    input.SetMouseButton(0, false);
    world.Step(kFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"panel down", "panel begin", "panel drag 30,0",
                                             "panel up", "panel end"}));
    EXPECT_EQ(r.data.front().pointerId, kMousePointerId);
}

TEST_F(UiTest, APressAndAMoveInOneFrameKeepTheMove) {
    // A fast flick: the finger (or the mouse) goes down and moves 300 pixels before the next
    // frame. The press is where it went down, and the whole move is dragged.
    RectTransform& panel = Element("panel", {0, 0}, {1000, 2000});
    Recorder& r = Listen(panel);
    // Adds up the x deltas of the drag events. It pairs log[i] with r.data[i], which holds because
    // the panel has the only recorder. rfind at position 0 tests for a prefix.
    const auto drags = [&] {
        float sum = 0;
        for (std::size_t i = 0; i < log.size(); ++i)
            if (log[i].rfind("panel drag", 0) == 0) sum += r.data[i].delta.x;
        return sum;
    };
    input.BeginTouch(3, {100, 100});
    input.MoveTouch(3, {400, 100});
    world.Step(kFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"panel down", "panel begin", "panel drag 300,0"}));
    EXPECT_EQ(r.data.front().pressPosition, Vector2(100, 100));
    input.EndTouch(3);
    world.Step(kFrame);
    EXPECT_EQ(drags(), 300.0f);

    log.clear();
    r.data.clear();
    input.SetMousePosition({100, 100});
    input.SetMouseButton(0, true);
    // The button went down before this move, so the press stays at (100, 100) though the mouse is
    // at (400, 100) when the frame runs.
    input.SetMousePosition({400, 100});
    world.Step(kFrame);
    input.SetMouseButton(0, false);
    world.Step(kFrame);
    EXPECT_EQ(drags(), 300.0f);
    EXPECT_EQ(r.data.front().pressPosition, Vector2(100, 100));
    // Down, moved and up within one frame: still a drag, not a click.
    log.clear();
    r.data.clear();
    input.BeginTouch(4, {100, 100});
    input.EndTouch(4, {400, 100});
    world.Step(kFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"panel down", "panel begin", "panel drag 300,0",
                                             "panel up", "panel end"}));
}

TEST_F(UiTest, AVanishedOrCanceledTouchReleasesWithoutAClick) {
    RectTransform& rect = Element("panel", {0, 0}, {1000, 2000});
    Listen(rect);
    input.BeginTouch(0, {10, 10});
    world.Step(kFrame);
    // The finger is gone without ever having ended. Its absence alone has to release the press, or
    // the panel would stay pressed.
    input.ClearTouches();
    world.Step(kFrame);
    input.BeginTouch(1, {10, 10});
    world.Step(kFrame);
    input.CancelTouch(1);
    world.Step(kFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"panel down", "panel up", "panel down", "panel up"}));
}

TEST_F(UiTest, ElementsKeptAliveAcrossScenesAreHit) {
    RectTransform& overlay = Element("overlay", {0, 0}, {500, 500});
    Listen(overlay);
    world.KeepAlive(overlay.GetGameObject());
    // The object must really have changed scenes, or the hit below would not show that the
    // kept-alive scene is searched too.
    ASSERT_EQ(&overlay.GetGameObject().GetScene(), &world.KeepAliveScene());
    EXPECT_EQ(world.Get<UiEventSystem>().Raycast({50, 50}), &overlay.GetGameObject());
    Tap({50, 50});
    EXPECT_EQ(log, (std::vector<std::string>{"overlay down", "overlay up", "overlay click"}));
}

TEST_F(UiTest, InactiveOrDisabledElementsAreNotHit) {
    RectTransform& below = Element("below", {0, 0}, {100, 100});
    RectTransform& above = Element("above", {0, 0}, {100, 100});
    Listen(below);
    Recorder& r = Listen(above);
    // An enabled handler is enough for an element to be hit, as there is no graphic here. With the
    // recorder off, `above` has nothing left that takes a hit.
    r.SetEnabled(false);
    Tap({5, 5});
    EXPECT_EQ(log.front(), "below down");
    log.clear();
    r.SetEnabled(true);
    above.GetGameObject().SetActive(false);
    Tap({5, 5});
    EXPECT_EQ(log.front(), "below down");
    // A graphic with its raycast target off does not take the hit either.
    log.clear();
    above.GetGameObject().SetActive(true);
    r.SetEnabled(false);
    // The image makes `above` a target again, but its recorder is still off, so the hit finds no
    // handler. It must not fall through to `below`.
    auto& image = above.GetGameObject().AddComponent<Image>();
    Tap({5, 5});
    EXPECT_TRUE(log.empty());
    image.SetRaycastTarget(false);
    Tap({5, 5});
    EXPECT_EQ(log.front(), "below down");
}

// The rect transforms at and below an object, counted by walking its tree.
std::uint32_t CountedElements(const GameObject& o) {
    std::uint32_t n = o.GetComponent<RectTransform>() ? 1u : 0u;
    for (const auto& child : o.Children()) n += CountedElements(*child);
    return n;
}

TEST_F(UiTest, ElementsBelowPlainObjectsAreHitWhereverTheirTreesMove) {
    GameObject& left = world.CreateObject("left");
    GameObject& right = world.CreateObject("right");
    GameObject& holder = left.CreateChild("holder");
    GameObject& plain = holder.CreateChild("plain");
    RectTransform& element = Element("element", {0, 0}, {100, 100}, &plain);
    Listen(element);
    // Compares each object's kept count with a fresh walk of its tree, so a count that misses a
    // move, an addition or a removal shows up under the object's name.
    const auto counts = [&] {
        for (const GameObject* o : {&left, &right, &holder, &plain})
            EXPECT_EQ(o->UiElementsAtAndBelow(), CountedElements(*o)) << o->Name();
    };
    counts();
    EXPECT_EQ(left.UiElementsAtAndBelow(), 1u);
    EXPECT_EQ(world.Get<UiEventSystem>().Raycast({5, 5}), &element.GetGameObject());

    // Moved to another tree: the counts follow it and the hit test still finds it.
    holder.GetTransform().SetParent(&right.GetTransform(), false);
    counts();
    EXPECT_EQ(left.UiElementsAtAndBelow(), 0u);
    EXPECT_EQ(world.Get<UiEventSystem>().Raycast({5, 5}), &element.GetGameObject());

    // A rect transform added to a plain object deep in a tree makes it an element.
    GameObject& late = left.CreateChild("late").CreateChild("later");
    auto& lateRect = late.AddComponent<RectTransform>();
    lateRect.SetAnchorMin({0, 0});
    lateRect.SetAnchorMax({0, 0});
    lateRect.SetPivot({0, 0});
    lateRect.SetSizeDelta({100, 100});
    lateRect.SetAnchoredPosition({0, 0});
    late.AddComponent<Image>();
    counts();
    // Of the two, the later in hierarchy order is on top.
    EXPECT_EQ(world.Get<UiEventSystem>().Raycast({5, 5}), &element.GetGameObject());
    // `left` was created first, so `late` inside it was drawn first and lay below `element`.
    // Putting `right` before `left` swaps the two, though neither moved within its own tree.
    right.GetTransform().SetSiblingIndex(0);
    counts();
    EXPECT_EQ(world.Get<UiEventSystem>().Raycast({5, 5}), &late);

    // Destroyed, the element and the rect transform leave the counts.
    world.Destroy(element.GetGameObject());
    // This destroys the rect transform alone. The object and its image stay, but without a
    // rectangle it is no element, so nothing is hit at (5, 5).
    world.Destroy(lateRect);
    world.Step(kFrame);
    counts();
    EXPECT_EQ(right.UiElementsAtAndBelow(), 0u);
    EXPECT_EQ(left.UiElementsAtAndBelow(), 0u);
    EXPECT_EQ(world.Get<UiEventSystem>().Raycast({5, 5}), nullptr);
}

// ---- layout -------------------------------------------------------------------------------

TEST_F(UiTest, StretchedAnchorsFollowTheParentAndOffsetsAreTheEdges) {
    RectTransform& root = Element("root", {0, 0}, {1000, 2000});
    RectTransform& r = Element("r", {0, 0}, {0, 0}, &root.GetGameObject());
    r.SetAnchorMin({0, 0});
    r.SetAnchorMax({1, 1});
    r.SetPivot({0.5f, 0.5f});
    r.SetSizeDelta({0, 0});
    r.SetAnchoredPosition({0, 0});
    EXPECT_EQ(r.ScreenRect(), (Rect{{0, 0}, {1000, 2000}}));
    r.SetOffsetMin({10, 20});
    // Each offset is measured from its own anchor: the lower-left from (0, 0), the upper-right
    // from (1000, 2000), so -30 and -40 put that corner at (970, 1960).
    r.SetOffsetMax({-30, -40});
    EXPECT_EQ(r.ScreenRect(), (Rect{{10, 20}, {970, 1960}}));
    EXPECT_EQ(r.OffsetMin(), Vector2(10, 20));
    EXPECT_EQ(r.OffsetMax(), Vector2(-30, -40));
    // The size delta is the upper offset minus the lower one: -30 - 10 = -40 and -40 - 20 = -60.
    // Added to the anchored span of 1000 x 2000 it gives the size, 960 x 1940.
    EXPECT_EQ(r.SizeDelta(), Vector2(-40, -60));
    EXPECT_EQ(r.Size(), Vector2(960, 1940));
    // The pivot, in the middle of the rectangle, is at (490, 990); the middle of the anchors is
    // (500, 1000).
    EXPECT_EQ(r.AnchoredPosition(), Vector2(-10, -10));
}

TEST_F(UiTest, OffsetsAreTheEdgesWhereverThePivotIs) {
    // The same edges mean a different anchored position for each pivot. Setting one offset
    // therefore has to change the position along with the size, by a share that depends on the
    // pivot, to hold the opposite edge still.
    const Vector2 pivots[] = {{0, 0}, {1, 1}, {0.25f, 0.75f}};
    RectTransform& root = Element("root", {0, 0}, {1000, 2000});
    for (const Vector2 pivot : pivots) {
        SCOPED_TRACE(::testing::Message() << pivot.x << "," << pivot.y);
        RectTransform& r = Element("r", {0, 0}, {0, 0}, &root.GetGameObject());
        r.SetAnchorMin({0, 0});
        r.SetAnchorMax({1, 1});
        r.SetPivot(pivot);
        r.SetSizeDelta({0, 0});
        r.SetAnchoredPosition({0, 0});
        r.SetOffsetMin({10, 20});
        r.SetOffsetMax({-30, -40});
        EXPECT_EQ(r.ScreenRect(), (Rect{{10, 20}, {970, 1960}}));
        EXPECT_EQ(r.OffsetMin(), Vector2(10, 20));
        EXPECT_EQ(r.OffsetMax(), Vector2(-30, -40));
        EXPECT_EQ(r.Size(), Vector2(960, 1940));
    }
}

TEST_F(UiTest, AnchoredPositionIsThePivotsOffsetFromItsAnchor) {
    // A 200 x 100 element anchored at its parent's top-right corner, pivot at its centre.
    RectTransform& root = Element("root", {0, 0}, {1000, 2000});
    RectTransform& r = Element("r", {0, 0}, {200, 100}, &root.GetGameObject());
    r.SetAnchorMin({1, 1});
    r.SetAnchorMax({1, 1});
    r.SetPivot({0.5f, 0.5f});
    // The pivot goes to (1000 - 100, 2000 - 50) = (900, 1950). Being central, it has 100 pixels of
    // the element to either side and 50 above and below.
    r.SetAnchoredPosition({-100, -50});
    EXPECT_EQ(r.ScreenRect(), (Rect{{800, 1900}, {1000, 2000}}));
    EXPECT_EQ(r.GetTransform().Position(), Vector3(900, 1950, 0));
    // The pivot and anchors may change without moving the anchored position.
    r.SetPivot({1, 1});
    EXPECT_EQ(r.AnchoredPosition(), Vector2(-100, -50));
    // The pivot is still at (900, 1950) but is now the top-right corner, so the rectangle lies
    // wholly to the left of it and below.
    EXPECT_EQ(r.ScreenRect(), (Rect{{700, 1850}, {900, 1950}}));
}

TEST_F(UiTest, ReparentingWithTheWorldPositionKeptKeepsTheElementInPlace) {
    // An icon placed in one container moves under a counter elsewhere and stays put.
    RectTransform& container = Element("container", {0, 0}, {1000, 2000});
    RectTransform& counter = Element("counter", {800, 1800}, {100, 100});
    counter.SetPivot({0.5f, 0.5f});
    // With the pivot moved to the centre, this keeps the counter on the pixels it had, (800, 1800)
    // to (900, 1900).
    counter.SetAnchoredPosition({850, 1850});
    RectTransform& icon = Element("icon", {0, 0}, {10, 10}, &container.GetGameObject());
    icon.SetAnchorMin({0.5f, 0.5f});
    icon.SetAnchorMax({0.5f, 0.5f});
    icon.SetPivot({0.5f, 0.5f});
    icon.SetAnchoredPosition({0, 0});
    EXPECT_EQ(icon.GetTransform().Position(), Vector3(500, 1000, 0));
    icon.GetTransform().SetParent(&counter.GetTransform(), true);
    EXPECT_EQ(icon.GetTransform().Position(), Vector3(500, 1000, 0));
    // The icon's anchors are now the middle of the counter, (850, 1850): 500 - 850 = -350 and 1000
    // - 1850 = -850.
    EXPECT_EQ(icon.AnchoredPosition(), Vector2(-350, -850));
    // Setting a world position is placing the pivot at that pixel.
    icon.GetTransform().SetPosition({860, 1840, 0});
    EXPECT_EQ(icon.AnchoredPosition(), Vector2(10, -10));
}

TEST_F(UiTest, OwnSizeChangesAreAnnouncedToTheElementsComponents) {
    // A fitter that keeps the element within 250 x 250.
    class Fitter final : public Component, public IRectTransformDimensionsChangeHandler {
    public:
        void OnRectTransformDimensionsChange() override {
            ++calls;
            auto* rect = GetGameObject().GetComponent<RectTransform>();
            const Vector2 s = rect->SizeDelta();
            // Sets the size from inside its own notification, which notifies again if the size
            // changes. The second call asks for the size already set, so nothing is announced and
            // the nesting ends.
            rect->SetSizeDelta({std::min(s.x, 250.0f), std::min(s.y, 250.0f)});
        }
        int calls = 0;
    };
    RectTransform& r = Element("r", {0, 0}, {100, 100});
    auto& fitter = r.GetGameObject().AddComponent<Fitter>();
    r.SetSizeDelta({400, 100});
    EXPECT_EQ(r.SizeDelta(), Vector2(250, 100));
    // One call for 400 x 100 and one for the fitter's own change to 250 x 100.
    EXPECT_EQ(fitter.calls, 2);
    r.SetSizeDelta({250, 100});
    r.SetPivot({1, 1});
    // Setting the size it already has and moving the pivot change no dimension, so the count
    // stays.
    EXPECT_EQ(fitter.calls, 2);
    // A handler added before the element's rectangle hears it as well.
    GameObject& first = world.CreateObject("first");
    auto& early = first.AddComponent<Fitter>();
    first.AddComponent<RectTransform>().SetSizeDelta({300, 10});
    EXPECT_EQ(early.calls, 2);
    EXPECT_EQ(first.GetComponent<RectTransform>()->SizeDelta(), Vector2(250, 10));
}

TEST_F(UiTest, ElementsWithoutAParentRectangleMeasureAgainstTheScreen) {
    GameObject& o = world.CreateObject("full");
    auto& r = o.AddComponent<RectTransform>();
    r.SetAnchorMin({0, 0});
    r.SetAnchorMax({1, 1});
    r.SetSizeDelta({0, 0});
    r.SetAnchoredPosition({0, 0});
    EXPECT_EQ(r.ScreenRect(), (Rect{{0, 0}, {1000, 2000}}));
    // The pivot is left at its default, the centre, so the position is the middle of the screen.
    EXPECT_EQ(o.GetTransform().Position(), Vector3(500, 1000, 0));
}

// ---- elements -----------------------------------------------------------------------------

TEST(UiElements, ValuesStayInTheirRanges) {
    World world;
    GameObject& o = world.CreateObject("o");
    auto& image = o.AddComponent<Image>();
    image.SetFillAmount(1.5f);
    EXPECT_EQ(image.FillAmount(), 1.0f);
    // Not a number compares false with both limits, so a plain clamp would let it through; it
    // counts as 0.
    image.SetFillAmount(std::nanf(""));
    EXPECT_EQ(image.FillAmount(), 0.0f);
    auto& ring = o.AddComponent<CircularProgressImage>();
    ring.SetFillFraction(-2.0f);
    EXPECT_EQ(ring.FillFraction(), 0.0f);
    auto& group = o.AddComponent<CanvasGroup>();
    group.SetAlpha(3.0f);
    EXPECT_EQ(group.Alpha(), 1.0f);

    auto& slider = o.AddComponent<Slider>();
    std::vector<float> changes;
    slider.OnValueChanged.Add(static_cast<const void*>(&changes),
                              [&](float v) { changes.push_back(v); });
    slider.SetValue(0.5f);
    slider.SetValue(0.5f);
    slider.SetValue(7.0f);
    // The limit drops below the present value of 1, which is pulled down to 0.25 and announced.
    // The repeated 0.5 above announced nothing, so three changes are heard for four settings.
    slider.SetMaxValue(0.25f);
    EXPECT_EQ(slider.Value(), 0.25f);
    EXPECT_EQ(changes, (std::vector<float>{0.5f, 1.0f, 0.25f}));
    slider.SetMinValue(-0.25f);
    // The value sits at the upper limit, so it is the full way along the range: (0.25 + 0.25) /
    // (0.25 + 0.25) = 1.
    EXPECT_EQ(slider.NormalizedValue(), 1.0f);
}

// A canvas scale that is no usable factor (none, negative, not a number) counts as 1.
TEST(UiElements, ACanvasScaleIsAPositiveFactor) {
    World world;
    auto& rect = world.CreateObject("canvas").AddComponent<RectTransform>();
    // Infinity is positive, so a check for above zero alone would not stop it.
    for (const float bad : {0.0f, -2.0f, std::nanf(""), std::numeric_limits<float>::infinity()}) {
        rect.SetCanvasScale(bad);
        EXPECT_EQ(rect.CanvasScale(), 1.0f) << bad;
    }
    rect.SetCanvasScale(2.5f);
    EXPECT_EQ(rect.CanvasScale(), 2.5f);
}

// The console keeps its last maxLines lines of the log, at least one.
TEST(UiElements, TheLogConsoleKeepsItsLastLines) {
    World world;
    auto& console = world.CreateObject("console").AddComponent<LogConsole>();
    for (const int most : {1, 0}) {
        console.maxLines = most;
        world.GetLog().Info("first");
        world.GetLog().Info("last");
        ASSERT_EQ(console.Lines().size(), 1u) << most;
        EXPECT_NE(console.Lines().back().find("last"), std::string::npos);
    }
}

TEST(UiElements, NestedGroupsMultiplyAlphaAndAnyNonInteractableGroupWins) {
    World world;
    GameObject& parent = world.CreateObject("parent");
    GameObject& child = parent.CreateChild("child");
    parent.AddComponent<CanvasGroup>().SetAlpha(0.5f);
    auto& inner = child.AddComponent<CanvasGroup>();
    inner.SetAlpha(0.5f);
    EXPECT_EQ(CanvasGroup::EffectiveAlpha(child), 0.25f);
    EXPECT_TRUE(CanvasGroup::InteractableInHierarchy(child));
    // The child's own group still allows input; a single refusal further up is enough.
    parent.GetComponent<CanvasGroup>()->SetInteractable(false);
    EXPECT_FALSE(CanvasGroup::InteractableInHierarchy(child));
}

TEST(UiElements, LabelsKeepTextColourAlphaAndAnEightBitOutline) {
    World world;
    auto& label = world.CreateObject("label").AddComponent<TextLabel>();
    label.SetText("Level 3");
    label.SetColor(Color::Red());
    label.SetAlpha(0.5f);
    EXPECT_EQ(label.Text(), "Level 3");
    EXPECT_EQ(label.GetColor(), Color(1, 0, 0, 0.5f));
    // 127.5 rounds to the even 128; channels outside 0..1 are clamped.
    EXPECT_EQ(Color32::FromColor({0.5f, 0.5f, 0.5f, 1}), Color32(128, 128, 128, 255));
    // 0.25 x 255 = 63.75 rounds to 64; 1.2 and -0.1 are held to 255 and 0.
    EXPECT_EQ(Color32::FromColor({1.2f, -0.1f, 0.25f, 1}), Color32(255, 0, 64, 255));
}

// ---- screen and touches -------------------------------------------------------------------

TEST(ScreenInput, TouchesAgeAtTheEndOfEachFrame) {
    World world;
    InputState& input = world.Get<InputState>();
    input.BeginTouch(7, {10, 10});
    input.BeginTouch(8, {50, 50});
    EXPECT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    // Began lasts to the end of the frame that saw it; a finger that has not moved since is
    // stationary.
    world.Step(kFrame);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    input.MoveTouch(7, {15, 10});
    // Two moves in one frame add up: from (10, 10) by way of (15, 10) to (20, 12) is (10, 2), not
    // the last move's (5, 2).
    input.MoveTouch(7, {20, 12});
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(10, 2));
    input.EndTouch(8);
    world.Step(kFrame);
    // The ended touch stays for the frame that reports it and is gone after the step; finger 7
    // remains, at index 0.
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 7);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(0, 0));
    // Past the last touch the answer is an empty touch, so a finger id of 0 alone does not prove a
    // real finger.
    EXPECT_EQ(Input::GetTouch(5).fingerId, 0);
}

TEST(ScreenInput, MouseButtonEdgesLastOneFrame) {
    World world;
    InputState& input = world.Get<InputState>();
    input.SetMouseButton(0, true);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    world.Step(kFrame);
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    input.SetMouseButton(0, false);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    world.Step(kFrame);
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(9));
    // Buttons beyond the last and fingers never down are nothing.
    for (const int b : {-1, InputState::kMouseButtons}) {
        input.SetMouseButton(b, true);
        EXPECT_FALSE(input.MouseButton(b)) << b;
        EXPECT_FALSE(input.MouseButtonDown(b)) << b;
        EXPECT_FALSE(input.MouseButtonUp(b)) << b;
    }
    // Neither form of EndTouch may create a touch for a finger that never went down.
    input.EndTouch(7, {1, 1});
    input.EndTouch(7);
    EXPECT_TRUE(input.Touches().empty());
}

TEST(ScreenInput, AMissingDensityFallsBackAndSizesStayPositive) {
    World world;
    InputState& input = world.Get<InputState>();
    EXPECT_EQ(Screen::Dpi(), 0.0f);
    EXPECT_EQ(Screen::EffectiveDpi(), InputState::kFallbackDpi);
    // Unusable reports are replaced one by one: 0 and -5 become one pixel, and the density that is
    // not a number counts as unknown.
    input.SetScreen(0, -5, std::nanf(""));
    EXPECT_EQ(Screen::Width(), 1);
    EXPECT_EQ(Screen::Height(), 1);
    EXPECT_EQ(Screen::EffectiveDpi(), 160.0f);
    input.SetDpi(440);
    EXPECT_EQ(Screen::EffectiveDpi(), 440.0f);
}

// With no world to ask, the screen is one pixel each way, as a screen never reported is.
TEST(ScreenInput, WithoutAWorldTheScreenIsOnePixel) {
    // A world still alive here would answer in place of the defaults, so the test stops if there
    // is one.
    ASSERT_EQ(World::Current(), nullptr);
    EXPECT_EQ(Screen::Width(), 1);
    EXPECT_EQ(Screen::Height(), 1);
}

// A press position is kept for each mouse button; a button that does not exist has none.
TEST(ScreenInput, APressPositionIsKeptPerButtonAndNoneForAnUnknownButton) {
    World world;
    InputState& input = world.Get<InputState>();
    input.SetMousePosition({10, 20});
    input.SetMouseButton(0, true);
    // The mouse moves on with the button held; the press stays where the button went down.
    input.SetMousePosition({30, 40});
    EXPECT_EQ(input.MousePressPosition(0), Vector2(10, 20));
    for (const int button : {-1, InputState::kMouseButtons}) {
        // Pressing an unknown button stores nothing, so asking for its press gives (0, 0), not the
        // mouse's present (30, 40).
        input.SetMouseButton(button, true);
        EXPECT_EQ(input.MousePressPosition(button), Vector2(0, 0)) << button;
    }
}

}  // namespace
}  // namespace duorun
