// UI trees, the camera, curves and input components as content: loading, saving, copying.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/content/content.h"
#include "host/content/instantiate.h"
#include "host/content/type_registry.h"
#include "host/core/game_object.h"
#include "host/core/transform.h"
#include "host/core/world.h"
#include "host/render/animation_curve.h"
#include "host/render/camera.h"
#include "host/ui/button.h"
#include "host/ui/canvas_group.h"
#include "host/ui/image.h"
#include "host/ui/rect_transform.h"
#include "host/ui/screen_input.h"
#include "host/ui/slider.h"
#include "host/ui/text_label.h"
#include "input/input_manager.h"
#include "input/input_panel.h"

namespace duorun {
namespace {

using Json = nlohmann::json;

// One frame of a sixtieth of a second, the step given to each world.Step in this file.
constexpr float kFrame = 1.0f / 60.0f;

// What content binds UI events to; writes what it hears.
class Controller final : public Component {
public:
    // Calls are kept in order of arrival, so a comparison with a whole list proves which handlers
    // ran, how often and in what order.
    std::vector<std::string> heard;
    AnimationCurve fade;
    SwipeDirection direction = SwipeDirection::Undefined;

    void OnPlay() { heard.push_back("play"); }
    // std::to_string writes six decimals, so 1.5 is heard as "progress 1.500000"; the tests build
    // the text they expect with the same call.
    void OnProgress(float value) { heard.push_back("progress " + std::to_string(value)); }
    // The position is dropped, and only the direction's name is recorded.
    void OnSwipe(Vector2, SwipeDirection d) {
        heard.push_back(std::string("swipe ") + ToString(d));
    }

    // The names given here are the keys under "fields" in content, so renaming one breaks the JSON
    // in the camera, curve and input test below.
    void Reflect(Fields& f) override {
        Component::Reflect(f);
        f("fade", fade);
        f("direction", direction);
    }
    std::string_view TypeName() const override { return "Controller"; }
};

// A world with a 1000 x 2000 screen and the UI, input and test types registered.
struct Rig {
    Rig() {
        input.SetScreen(1000, 2000, 100);
        // The method names registered here are the strings that a binding's "method" gives in
        // content. They must be in place before Load reads any such binding.
        TypeRegistry& types = world.Get<TypeRegistry>();
        types.RegisterComponent<Controller>("Controller")
            .Method<&Controller::OnPlay>("OnPlay")
            .Method<&Controller::OnProgress>("OnProgress")
            .Method<&Controller::OnSwipe>("OnSwipe");
    }

    // The error is dereferenced only when the expectation fails, since gtest evaluates the
    // streamed message just then. A failure does not stop the test here: the content is returned
    // either way.
    LoadedContent Load(const std::string& text) {
        LoadResult result = LoadContentText(world, text, "ui.json");
        EXPECT_TRUE(result.Ok()) << result.error->ToString();
        return result.content;
    }
    // The touch begins and ends before the single step, so press and release both fall in one
    // frame and must still count as a click.
    void Tap(Vector2 at) {
        input.BeginTouch(1, at);
        input.EndTouch(1);
        world.Step(kFrame);
    }

    World world;
    // Members are built in the order they are declared, so world must stay above input, whose
    // initializer asks it for the state.
    InputState& input = world.Get<InputState>();
};

// Walks down from root one name per slash and throws when a part is missing, so that a wrong path
// ends the test with its name rather than a null dereference.
GameObject& Find(GameObject& root, const std::string& path) {
    Transform* t = &root.GetTransform();
    std::size_t start = 0;
    while (start <= path.size()) {
        // On the last part find gives npos, which is cut to the path's length. For "Panel/Badge"
        // the parts end at 5 and 11, and start then becomes 12, which ends the loop. Uncut, npos +
        // 1 would wrap to 0 and the walk would begin again.
        const std::size_t end = std::min(path.find('/', start), path.size());
        t = t->Find(path.substr(start, end - start));
        if (!t) throw std::runtime_error("no object " + path);
        start = end + 1;
    }
    return t->GetGameObject();
}

// The object must have a RectTransform, because the result is dereferenced unchecked.
RectTransform& RectOf(GameObject& o) {
    return *o.GetComponent<RectTransform>();
}

// ---- layout ---------------------------------------------------------------------------------

// One element of the test canvas; the same data is written as content and built by code.
struct Element {
    std::string path;  // under the canvas; the last part is the element's name
    // The table below fills these by position, so their order here must match the order of its
    // columns.
    Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
};

// A parent must come before its children, as Panel does before Panel/Badge: both builders below
// look the parent up among the elements they have already made.
const std::vector<Element>& Elements() {
    static const std::vector<Element> elements = {
        {"Play", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {300, 100}, {0, 150}},
        {"Progress", {0, 1}, {1, 1}, {0.5f, 1}, {-100, 40}, {0, -50}},
        {"Score", {1, 1}, {1, 1}, {1, 1}, {200, 80}, {-20, -20}},
        // At the parent's corner: an anchored position equal to the one the element had
        // before its anchors were read must still count.
        {"Corner", {0, 0}, {0, 0}, {0, 0}, {50, 50}, {0, 0}},
        // Awkward fractions, so that the two ways would differ if they computed differently.
        {"Panel", {0.3f, 0.15f}, {0.7f, 0.55f}, {0.25f, 0.6f}, {-33.3f, 17.7f}, {12.1f, -7.9f}},
        {"Panel/Badge", {0.1f, 0.9f}, {0.1f, 0.9f}, {0.5f, 0.5f}, {40.5f, 40.5f}, {3.3f, -1.7f}},
    };
    return elements;
}

Json ArrayOf(Vector2 v) {
    return Json::array({v.x, v.y});
}

// Json keeps its keys sorted, so the order written here does not reach the text: anchoredPosition
// comes out before pivot and sizeDelta there. Loading must therefore give the right layout
// although the position is not last.
Json RectJson(const Element& e) {
    return {{"type", "RectTransform"},
            {"fields",
             {{"anchorMin", ArrayOf(e.anchorMin)},
              {"anchorMax", ArrayOf(e.anchorMax)},
              {"pivot", ArrayOf(e.pivot)},
              {"sizeDelta", ArrayOf(e.sizeDelta)},
              {"anchoredPosition", ArrayOf(e.anchoredPosition)}}}};
}

// The test canvas as content: a full-screen stretched panel holding the elements above, a
// button on Play bound to the controller, a slider on Progress and a label on Score.
std::string CanvasContent() {
    // A brace list becomes a JSON object when each of its items is a pair starting with a string,
    // and an array otherwise. The extra braces around components and children are what make them
    // arrays. The id "controller" is what the bindings below refer to.
    Json canvas = {{"name", "Canvas"},
                   {"components",
                    {RectJson({"Canvas", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}),
                     {{"type", "CanvasGroup"}, {"fields", {{"alpha", 0.75}}}}}},
                   {"children",
                    {{{"name", "Controller"},
                      {"id", "controller"},
                      {"components", {{{"type", "Controller"}}}}}}}};
    // Components added to an element besides its RectTransform, keyed by the last part of its
    // path. The two bindings cover both forms of target: onClick names only the object,
    // onValueChanged also names the component on it. The outline colour leaves out its alpha on
    // purpose of a later check.
    Json extras = {
        {"Play",
         {{{"type", "Image"}, {"fields", {{"color", {1, 0.5, 0, 1}}, {"sprite", "PlayButton"}}}},
          {{"type", "Button"},
           {"fields",
            {{"onClick", {{{"target", {{"ref", "controller"}}}, {"method", "OnPlay"}}}}}}}}},
        {"Progress",
         {{{"type", "Slider"},
           {"fields",
            {{"value", 0.25},
             {"maxValue", 2},
             {"onValueChanged",
              {{{"target", {{"ref", "controller"}, {"component", "Controller"}}},
                {"method", "OnProgress"}}}}}}}}},
        {"Score",
         {{{"type", "TextLabel"},
           {"fields",
            {{"text", "<b>Score</b> 3"},
             {"color", {0, 0, 0, 0.5}},
             {"outlineColor", {{"r", 10}, {"g", 20}, {"b", 30}}}}}}}},
    };
    for (const Element& e : Elements()) {
        // The parent is found afresh for each element, because adding to the children array can
        // move its items and leave an older pointer dangling.
        Json* parent = &canvas;
        std::string name = e.path;
        if (const std::size_t slash = e.path.rfind('/'); slash != std::string::npos) {
            name = e.path.substr(slash + 1);
            // Only the canvas's direct children are searched, so a path may have at most one
            // slash. A parent that is not found would leave the element on the canvas itself.
            for (Json& child : canvas["children"])
                if (child["name"] == e.path.substr(0, slash)) parent = &child;
        }
        Json object = {{"name", name}, {"components", {RectJson(e)}}};
        // The extras go after the RectTransform, which stays the first component of each element.
        if (extras.contains(name))
            for (const Json& c : extras[name]) object["components"].push_back(c);
        (*parent)["children"].push_back(object);
    }
    return Json{{"objects", {canvas}}}.dump();
}

// The same elements made by code, with the setters in the documented order.
GameObject& BuildCanvas(World& world) {
    GameObject& canvas = world.CreateObject("Canvas");
    // Anchors from 0 to 1 with no added size stretch the canvas over the whole 1000 x 2000 screen,
    // the area its direct children are laid out in.
    auto& rect = canvas.AddComponent<RectTransform>();
    rect.SetAnchorMin({0, 0});
    rect.SetAnchorMax({1, 1});
    rect.SetPivot({0.5f, 0.5f});
    rect.SetSizeDelta({0, 0});
    rect.SetAnchoredPosition({0, 0});
    for (const Element& e : Elements()) {
        GameObject* parent = &canvas;
        std::string name = e.path;
        if (const std::size_t slash = e.path.rfind('/'); slash != std::string::npos) {
            // Find throws if the parent has not been made yet, so a badly ordered table shows up
            // here.
            parent = &Find(canvas, e.path.substr(0, slash));
            name = e.path.substr(slash + 1);
        }
        auto& r = parent->CreateChild(name).AddComponent<RectTransform>();
        r.SetAnchorMin(e.anchorMin);
        r.SetAnchorMax(e.anchorMax);
        r.SetPivot(e.pivot);
        r.SetSizeDelta(e.sizeDelta);
        r.SetAnchoredPosition(e.anchoredPosition);
    }
    return canvas;
}

// Loads the canvas in one world and builds it with setters in another, then compares them element
// by element. The fixed rectangles at the end catch a mistake that both ways would share.
TEST(UiContent, LoadedLayoutMatchesTheSameLayoutMadeByCode) {
    Rig loaded;
    GameObject& canvas = *loaded.Load(CanvasContent()).objects.at(0);
    Rig built;
    GameObject& reference = BuildCanvas(built.world);

    EXPECT_EQ(RectOf(canvas).ScreenRect(), (Rect{{0, 0}, {1000, 2000}}));
    for (const Element& e : Elements()) {
        SCOPED_TRACE(e.path);
        RectTransform& a = RectOf(Find(canvas, e.path));
        RectTransform& b = RectOf(Find(reference, e.path));
        EXPECT_EQ(a.ScreenRect(), b.ScreenRect());
        EXPECT_EQ(a.AnchoredPosition(), b.AnchoredPosition());
        // The local position is compared as well as the rectangle, since the anchored position and
        // the transform are two views of one placement and both must agree.
        EXPECT_EQ(a.GetTransform().LocalPosition(), b.GetTransform().LocalPosition());
        EXPECT_EQ(a.Size(), b.Size());
    }
    // And both are where the layout model puts them.
    EXPECT_EQ(RectOf(Find(canvas, "Play")).ScreenRect(), (Rect{{350, 150}, {650, 250}}));
    // Worked through: the width is 1000 - 100 = 900 and the height 40. The pivot, at the middle of
    // the top edge, stands at x 500 and y 2000 - 50 = 1950, which gives x 50 to 950 and y 1910 to
    // 1950.
    EXPECT_EQ(RectOf(Find(canvas, "Progress")).ScreenRect(), (Rect{{50, 1910}, {950, 1950}}));
    // The top right corner stands 20 in from the screen's corner, at (980, 1980); taking off the
    // size of 200 x 80 gives (780, 1900).
    EXPECT_EQ(RectOf(Find(canvas, "Score")).ScreenRect(), (Rect{{780, 1900}, {980, 1980}}));
    EXPECT_EQ(RectOf(Find(canvas, "Corner")).ScreenRect(), (Rect{{0, 0}, {50, 50}}));
}

// A method bound in content and a listener added by code hang on the same event. The bound one has
// to run first, and removing the listener must leave it in place.
TEST(UiContent, LoadedEventsCallTheBoundMethodsBeforeRunTimeListeners) {
    Rig rig;
    GameObject& canvas = *rig.Load(CanvasContent()).objects.at(0);
    auto& controller = *Find(canvas, "Controller").GetComponent<Controller>();
    auto& button = *Find(canvas, "Play").GetComponent<Button>();
    // The address is only a key, which Remove needs again below to find this listener.
    button.OnClick.Add(static_cast<const void*>(&controller),
                       [&] { controller.heard.push_back("listener"); });

    // Play covers x 350 to 650 and y 150 to 250, so this tap lands inside it.
    rig.Tap({500, 200});
    rig.Tap({100, 1000});  // beside the button
    // The whole list is compared, so it also shows that loading the slider's value of 0.25 did not
    // call OnProgress.
    EXPECT_EQ(controller.heard, (std::vector<std::string>{"play", "listener"}));
    EXPECT_TRUE(button.OnClick.Remove(static_cast<const void*>(&controller)));
    button.Click();
    // If the listener were still attached, the last entry would be "listener".
    EXPECT_EQ(controller.heard.back(), "play");

    auto& slider = *Find(canvas, "Progress").GetComponent<Slider>();
    EXPECT_EQ(slider.Value(), 0.25f);
    EXPECT_EQ(slider.MaxValue(), 2.0f);
    // 1.5 is within reach only because the maximum of 2 was loaded, so it arrives without being
    // cut.
    slider.SetValue(1.5f);
    EXPECT_EQ(controller.heard.back(), "progress " + std::to_string(1.5f));
}

// Saves a loaded tree, destroys it, loads the saved text and checks the new tree through its text,
// its layout, its fields and its live bindings.
TEST(UiContent, SavedTreeLoadsBackWithTheSameLayoutFieldsAndBindings) {
    Rig rig;
    GameObject* first = rig.Load(CanvasContent()).objects.at(0);
    const std::string saved = SaveObjectTree(*first);
    std::vector<Rect> rects;
    // The rectangles are copied out now, because the first tree is gone by the time they are
    // compared.
    for (const Element& e : Elements()) rects.push_back(RectOf(Find(*first, e.path)).ScreenRect());
    // The old canvas has a button in the same place, so it is removed, and a frame run, before the
    // second one is loaded and tapped.
    rig.world.Destroy(first);
    rig.world.Step(kFrame);

    GameObject& canvas = *rig.Load(saved).objects.at(0);
    // Saving what was just loaded must give the same text again, which would show a field that was
    // lost or changed on the way.
    EXPECT_EQ(SaveObjectTree(canvas), saved);
    for (std::size_t i = 0; i < Elements().size(); ++i)
        EXPECT_EQ(RectOf(Find(canvas, Elements()[i].path)).ScreenRect(), rects[i])
            << Elements()[i].path;

    EXPECT_EQ(canvas.GetComponent<CanvasGroup>()->Alpha(), 0.75f);
    const auto& image = *Find(canvas, "Play").GetComponent<Image>();
    EXPECT_EQ(image.GetColor(), (Color{1, 0.5f, 0, 1}));
    EXPECT_EQ(image.SpriteName(), "PlayButton");
    const auto& label = *Find(canvas, "Score").GetComponent<TextLabel>();
    EXPECT_EQ(label.Text(), "<b>Score</b> 3");
    // The label's alpha is the fourth number of its colour, not a field of its own in the content.
    EXPECT_EQ(label.Alpha(), 0.5f);
    // The content gave only r, g and b, and the missing alpha reads as a full 255.
    EXPECT_EQ(label.OutlineColor(), (Color32{10, 20, 30, 255}));

    auto& controller = *Find(canvas, "Controller").GetComponent<Controller>();
    // The reference in the saved text has to lead to the new tree's controller, not to the
    // destroyed one.
    rig.Tap({500, 200});
    Find(canvas, "Progress").GetComponent<Slider>()->SetValue(2.0f);
    EXPECT_EQ(controller.heard,
              (std::vector<std::string>{"play", "progress " + std::to_string(2.0f)}));
}

// ---- where a written anchored position applies ---------------------------------------------

TEST(UiContent, TheLastOfTransformAndAnchoredPositionPlacesTheElement) {
    // With the anchors and the pivot all at the parent's lower left corner, the anchored position
    // equals the local x and y, so each case can be checked with one set of numbers.
    const Json rect = {{"type", "RectTransform"},
                       {"fields",
                        {{"anchorMin", {0, 0}},
                         {"anchorMax", {0, 0}},
                         {"pivot", {0, 0}},
                         {"anchoredPosition", {10, 20}}}}};
    // Without the key there is no written anchored position to apply, so the Transform's position
    // must stand.
    Json rectWithout = rect;
    rectWithout["fields"].erase("anchoredPosition");
    // The z of 3 tells the two writers apart: an anchored position replaces only x and y, which is
    // why 3 survives next to 10 and 20.
    const Json transform = {{"type", "Transform"}, {"fields", {{"localPosition", {1, 2, 3}}}}};
    struct Case {
        const char* name;
        Json components;
        bool active;
        // moved by code while inactive, then activated
        bool movedFirst;
        Vector3 local;
    };
    // When both are written, the later component wins. An element that loads inactive must keep
    // its written position until it is activated, unless code has moved it meanwhile: then (7, 8,
    // 9) stays and the older value must not overwrite it.
    const Case cases[] = {
        {"anchored position after the Transform", {transform, rect}, true, false, {10, 20, 3}},
        {"Transform after the anchored position", {rect, transform}, true, false, {1, 2, 3}},
        {"no anchored position", {transform, rectWithout}, true, false, {1, 2, 3}},
        {"inactive, then activated", {transform, rect}, false, false, {10, 20, 3}},
        {"inactive, moved, then activated", {transform, rect}, false, true, {7, 8, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        const Json object = {{"name", "E"}, {"active", c.active}, {"components", c.components}};
        GameObject& e = *rig.Load(Json{{"objects", {object}}}.dump()).objects.at(0);
        // The move has to come before the activation, since the case is about a position set while
        // the element is still inactive.
        if (c.movedFirst) e.GetTransform().SetLocalPosition({7, 8, 9});
        e.SetActive(true);
        EXPECT_EQ(e.GetTransform().LocalPosition(), c.local);
        EXPECT_EQ(RectOf(e).AnchoredPosition(), Vector2(c.local.x, c.local.y));
    }
}

// Copies one template in each way Instantiate offers and checks where the badge and its icon land.
// The template has to stay where it was, whether or not its layout was read before the copy was
// made.
TEST(UiContent, InstantiatedTemplatesKeepTheirAnchoredPositionUnderTheirNewParent) {
    // A 120 x 60 badge, centred on its anchor point, with an icon along its left edge.
    const std::string content = R"({
      "templates": [
        {"name": "Badge",
         "components": [
           {"type": "RectTransform", "fields": {"sizeDelta": [120, 60],
                                                "anchoredPosition": [30, -40]}},
           {"type": "TextLabel", "fields": {"text": "x2"}}],
         "children": [
           {"name": "Icon", "components": [
             {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 1],
                                                  "pivot": [0, 0.5], "sizeDelta": [40, -10],
                                                  "anchoredPosition": [5, 0]}}]}]}
      ],
      "objects": [
        {"name": "Canvas",
         "components": [{"type": "RectTransform", "fields": {
             "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0],
             "anchoredPosition": [0, 0]}}],
         "children": [
           {"name": "Corner", "components": [{"type": "RectTransform", "fields": {
               "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
               "sizeDelta": [400, 400], "anchoredPosition": [100, 100]}}]}]}
      ]
    })";
    // Root, Canvas and Corner keep the template's anchored position. CornerKeepingWorld keeps its
    // place on the screen instead, and the two posed ones take a given position.
    enum class Placement { Root, Canvas, Corner, CornerKeepingWorld, Posed, PosedInCorner };
    struct Case {
        const char* name;
        Placement placement;
        Rect badge;
        // look at the template's layout before copying it, rather than after
        bool templateFirst;
    };
    // The badge's pivot is at the screen's centre plus its offset, (500 + 30, 1000 - 40) = (530,
    // 960). Half of 120 x 60 to each side gives these corners.
    const Rect atTemplate{{470, 930}, {590, 990}};
    // The corner panel spans 100 to 500 both ways, so its centre is (300, 300) and the badge's
    // pivot goes to (330, 260), which gives (270, 230) to (390, 290). Posed at (200, 300), the
    // badge spans 140 to 260 and 270 to 330, with or without the corner as parent.
    const Case cases[] = {
        {"at the root", Placement::Root, atTemplate, false},
        {"under the canvas", Placement::Canvas, atTemplate, false},
        {"under the canvas, template looked at", Placement::Canvas, atTemplate, true},
        {"under the corner", Placement::Corner, {{270, 230}, {390, 290}}, false},
        {"under the corner, template looked at", Placement::Corner, {{270, 230}, {390, 290}}, true},
        {"under the corner, world position kept", Placement::CornerKeepingWorld, atTemplate, false},
        {"at a position", Placement::Posed, {{140, 270}, {260, 330}}, false},
        {"at a position, under the corner",
         Placement::PosedInCorner,
         {{140, 270}, {260, 330}},
         false},
    };
    // The template, which never runs hooks, is placed as written too.
    auto checkTemplate = [&](GameObject& badge) {
        EXPECT_EQ(RectOf(badge).ScreenRect(), atTemplate);
        EXPECT_EQ(RectOf(badge).AnchoredPosition(), Vector2(30, -40));
        // The icon starts 5 right of the badge's left edge at 470. It is 10 shorter than the
        // badge's 60 and centred on it, so it begins 5 above 930.
        EXPECT_EQ(RectOf(Find(badge, "Icon")).ScreenRect().min, Vector2(475, 935));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        const LoadedContent loaded = rig.Load(content);
        GameObject& badge = *loaded.templates.at(0);
        GameObject& canvas = *loaded.objects.at(0);
        Transform& corner = Find(canvas, "Corner").GetTransform();
        const Vector3 at{200, 300, 0};
        const Quaternion upright{1, 0, 0, 0};
        // Reading the layout first must not change the outcome: the expected rectangle is the same
        // with and without it.
        if (c.templateFirst) checkTemplate(badge);
        GameObject* copy = nullptr;
        switch (c.placement) {
            case Placement::Root:
                copy = Instantiate(badge);
                break;
            case Placement::Canvas:
                copy = Instantiate(badge, &canvas.GetTransform());
                break;
            case Placement::Corner:
                copy = Instantiate(badge, &corner);
                break;
            case Placement::CornerKeepingWorld:
                // The last argument keeps the world position, so the badge does not move on the
                // screen although its parent is another one.
                copy = Instantiate(badge, &corner, true);
                break;
            case Placement::Posed:
                copy = Instantiate(badge, at, upright);
                break;
            case Placement::PosedInCorner:
                copy = Instantiate(badge, at, upright, &corner);
                break;
        }
        // The copy is dereferenced from here on, so a null must end the test.
        ASSERT_NE(copy, nullptr);
        const Rect rect = RectOf(*copy).ScreenRect();
        EXPECT_EQ(rect, c.badge);
        // The other cases fix the place on the screen, and under the corner the anchored position
        // has to change for that: keeping (530, 960) there means (230, 660) from the corner's
        // centre.
        if (c.placement == Placement::Canvas || c.placement == Placement::Corner) {
            EXPECT_EQ(RectOf(*copy).AnchoredPosition(), Vector2(30, -40));
        }
        // The icon follows its badge.
        const Rect icon = RectOf(Find(*copy, "Icon")).ScreenRect();
        // The vertical 5 is half of what the height of 50 leaves of the badge's 60, and it holds
        // wherever the badge has gone.
        EXPECT_EQ(icon.min - rect.min, Vector2(5, 5));
        EXPECT_EQ(icon.Size(), Vector2(40, 50));
        EXPECT_EQ(copy->GetComponent<TextLabel>()->Text(), "x2");
        // Checked again after the copy, since making one must not move or re-anchor the template.
        checkTemplate(badge);
    }
}

// Unlike the templates above, the originals here already stand in the world. Each is copied next
// to itself, the nested badge and the awkward fractions included, and must keep both its rectangle
// and its anchored position.
TEST(UiContent, CopiesOfLoadedElementsStandWhereTheOriginalsDo) {
    Rig rig;
    GameObject& canvas = *rig.Load(CanvasContent()).objects.at(0);
    for (const Element& e : Elements()) {
        SCOPED_TRACE(e.path);
        GameObject& original = Find(canvas, e.path);
        GameObject* copy = Instantiate(original, original.GetTransform().Parent());
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(RectOf(*copy).ScreenRect(), RectOf(original).ScreenRect());
        EXPECT_EQ(RectOf(*copy).AnchoredPosition(), RectOf(original).AnchoredPosition());
    }
}

// ---- values content may write out of range -------------------------------------------------

TEST(UiContent, OutOfRangeValuesFromContentReadAsTheSettersWouldKeepThem) {
    Rig rig;
    // Each value breaks its component's range, and the slider's minimum even lies above its
    // maximum.
    GameObject& o = *rig.Load(R"({"objects": [{"name": "O", "components": [
        {"type": "Slider", "fields": {"value": 5, "minValue": 2, "maxValue": 1}},
        {"type": "Image", "fields": {"fillAmount": 3}},
        {"type": "CircularProgressImage", "fields": {"fillFraction": -1}},
        {"type": "CanvasGroup", "fields": {"alpha": 1.5}},
        {"type": "Camera", "fields": {"fieldOfView": 500, "orthographicSize": -2}}]}]})")
                         .objects.at(0);
    auto& slider = *o.GetComponent<Slider>();
    EXPECT_EQ(slider.MinValue(), 2.0f);
    // The written maximum of 1 is below the minimum, so it reads as 2, and the value of 5 is cut
    // to the only number left.
    EXPECT_EQ(slider.MaxValue(), 2.0f);
    EXPECT_EQ(slider.Value(), 2.0f);
    // The range is empty here, and the normalized value has to be 0 rather than the result of
    // dividing zero by zero.
    EXPECT_EQ(slider.NormalizedValue(), 0.0f);
    std::vector<float> changes;
    slider.OnValueChanged.Add(static_cast<const void*>(&changes),
                              [&](float v) { changes.push_back(v); });
    slider.SetValue(2.0f);  // no change from what it reads as
    // Widening the range raises no event and must not bring back the written 5: the list below
    // holds the 3 alone.
    slider.SetMaxValue(4.0f);
    slider.SetValue(3.0f);
    EXPECT_EQ(changes, std::vector<float>{3.0f});

    EXPECT_EQ(o.GetComponent<Image>()->FillAmount(), 1.0f);
    EXPECT_EQ(o.GetComponent<CircularProgressImage>()->FillFraction(), 0.0f);
    EXPECT_EQ(o.GetComponent<CanvasGroup>()->Alpha(), 1.0f);
    EXPECT_EQ(o.GetComponent<Camera>()->FieldOfView(), 179.0f);
    // Only the sign is checked, so the smallest size the camera accepts is not fixed by this test.
    EXPECT_GT(o.GetComponent<Camera>()->OrthographicSize(), 0.0f);
}

// ---- camera, curves and input --------------------------------------------------------------

TEST(UiContent, CameraCurveAndInputFieldsLoadAndSaveBack) {
    // The order of the objects matters, as the checks pick them by index. Input refers to a
    // listener that comes later in the text, so references have to resolve across the whole
    // content. The curve's keys are written with the later time first.
    const std::string content = R"({"objects": [
      {"name": "Decoy", "components": [{"type": "InputPanel"}]},
      {"name": "Input", "id": "input", "components": [
        {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1],
                                             "sizeDelta": [0, 0], "anchoredPosition": [0, 0]}},
        {"type": "InputPanel", "fields": {
          "riseOnInputMoveEvent": false, "riseOnInputMovePositionEvent": false,
          "riseCheckForSwipesEvent": true, "swipeDistance": 0.25,
          "OnSwipe": [{"target": {"ref": "listener"}, "method": "OnSwipe"}]}}]},
      {"name": "Managers", "components": [
        {"type": "InputManager", "fields": {"_inputPanel": {"ref": "input"}}}]},
      {"name": "Listener", "id": "listener", "components": [
        {"type": "Controller", "fields": {"direction": "Left", "fade": {"keys": [
          {"time": 1, "value": 1, "inTangent": 1},
          {"time": 0, "value": 0, "outTangent": 1}]}}}]},
      {"name": "Main Camera", "tag": "MainCamera", "components": [
        {"type": "Camera", "fields": {"fieldOfView": 40, "nearClipPlane": 0.1,
          "farClipPlane": 50, "orthographic": true, "orthographicSize": 7,
          "backgroundColor": [0, 0, 0]}}]}
    ]})";
    Rig rig;
    const LoadedContent loaded = rig.Load(content);
    GameObject& input = *loaded.objects.at(1);
    auto& panel = *input.GetComponent<InputPanel>();
    EXPECT_FALSE(panel.riseOnInputMoveEvent);
    EXPECT_FALSE(panel.riseOnInputMovePositionEvent);
    EXPECT_EQ(panel.swipeDistance, 0.25f);
    // The reference, not a search, which would find the decoy first.
    EXPECT_EQ(InputManager::Instance()->InputPanel(), &panel);

    auto& listener = *loaded.objects.at(3)->GetComponent<Controller>();
    EXPECT_EQ(listener.direction, SwipeDirection::Left);
    ASSERT_EQ(listener.fade.Length(), 2);
    // The key at time 1 was written first, so the curve must have sorted them while loading.
    EXPECT_EQ(listener.fade.Keys()[0].time, 0.0f);
    // From (0, 0) to (1, 1) with a slope of 1 at both ends the curve is a straight line, so
    // halfway reads 0.5.
    EXPECT_EQ(listener.fade.Evaluate(0.5f), 0.5f);

    // A swipe reaches the bound method; a press reaches code through the manager.
    int starts = 0;
    InputManager::Instance()->OnInputStart().Add(static_cast<const void*>(&starts),
                                                 [&](Vector2) { ++starts; });
    // Press, move and release each get a frame of their own. The touch goes straight up by 100,
    // from y 100 to 200, so the direction can only be Up.
    rig.input.BeginTouch(0, {100, 100});
    rig.world.Step(kFrame);
    rig.input.MoveTouch(0, {100, 200});
    rig.world.Step(kFrame);
    rig.input.EndTouch(0);
    rig.world.Step(kFrame);
    // The move and the release that follow the press must not count as further starts.
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(listener.heard, std::vector<std::string>{"swipe Up"});

    const auto& camera = *loaded.objects.at(4)->GetComponent<Camera>();
    EXPECT_EQ(Camera::Main(), &camera);
    EXPECT_EQ(camera.FieldOfView(), 40.0f);
    EXPECT_EQ(camera.NearClipPlane(), 0.1f);
    EXPECT_EQ(camera.FarClipPlane(), 50.0f);
    EXPECT_TRUE(camera.Orthographic());
    EXPECT_EQ(camera.OrthographicSize(), 7.0f);
    // Three numbers were written for the colour, and the alpha left out reads as 1.
    EXPECT_EQ(camera.BackgroundColor(), (Color{0, 0, 0, 1}));

    // Saved and loaded again: the same text, enum names and sorted keys included.
    ContentSet set;
    // All the roots go into one set, so the panel, the manager and the listener that refer to each
    // other are saved together.
    for (const GameObject* o : loaded.objects) set.objects.push_back(o);
    const std::string saved = SaveContent(rig.world, set);
    EXPECT_NE(saved.find(R"("direction": "Left")"), std::string::npos) << saved;
    // A second world, so that nothing left from the first can stand in for something the saved
    // text failed to bring.
    Rig again;
    const LoadedContent reloaded = again.Load(saved);
    ContentSet set2;
    for (const GameObject* o : reloaded.objects) set2.objects.push_back(o);
    EXPECT_EQ(SaveContent(again.world, set2), saved);
}

}  // namespace
}  // namespace duorun
