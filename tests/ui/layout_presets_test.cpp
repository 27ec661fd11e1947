// Anchor and pivot presets, the reset to the anchors, and the bounded content size fitter.
#include <gtest/gtest.h>

#include "host/core/game_object.h"
#include "host/core/world.h"
#include "host/ui/layout_element.h"
#include "host/ui/rect_transform.h"
#include "ui/advanced_content_size_fitter.h"
#include "ui/rect_transform_extensions.h"

namespace duorun {
namespace {

// Checks how anchor and pivot presets, resets, the content size fitter and layout elements change
// a rectangle. The reset tests take a fresh element in a parent of known size, apply a preset and
// read back anchors, pivot, position, offsets or size. The fitter and layout element tests build
// their own objects instead. No test steps the world, so every expected value has to hold as soon
// as the call before it returns.
class Layout : public ::testing::Test {
protected:
    // An element inside a 1000 x 500 parent, off its anchors.
    RectTransform& Element() {
        auto& parent = world.CreateObject("Parent").AddComponent<RectTransform>();
        parent.SetSizeDelta({1000, 500});
        GameObject& o = parent.GetGameObject().CreateChild("Element");
        auto& rect = o.AddComponent<RectTransform>();
        // This pivot and the position below match no preset, so a reset that leaves either of them
        // alone shows up in the tests.
        rect.SetPivot({0.2f, 0.7f});
        rect.SetSizeDelta({120, 80});
        rect.SetAnchoredPosition({30, -40});
        return rect;
    }
    World world;
};

TEST_F(Layout, EveryAnchorPresetAppliesItsAnchorsAndPairedPivot) {
    struct Case {
        AnchorPreset preset;
        Vector2 min, max, pivot;
    };
    // On an axis that is not stretched, min, max and pivot are the same number. On a stretched
    // axis the anchors run from 0 to 1 and the pivot sits at 0.5. HorizontalStretchTop, for
    // example, has x from 0 to 1 with pivot 0.5, and 1 for all three in y.
    const Case cases[] = {
        {AnchorPreset::TopLeft, {0, 1}, {0, 1}, {0, 1}},
        {AnchorPreset::TopCenter, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}},
        {AnchorPreset::TopRight, {1, 1}, {1, 1}, {1, 1}},
        {AnchorPreset::MiddleLeft, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}},
        {AnchorPreset::MiddleCenter, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}},
        {AnchorPreset::MiddleRight, {1, 0.5f}, {1, 0.5f}, {1, 0.5f}},
        {AnchorPreset::BottomLeft, {0, 0}, {0, 0}, {0, 0}},
        {AnchorPreset::BottomCenter, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}},
        {AnchorPreset::BottomRight, {1, 0}, {1, 0}, {1, 0}},
        {AnchorPreset::HorizontalStretchTop, {0, 1}, {1, 1}, {0.5f, 1}},
        {AnchorPreset::HorizontalStretchMiddle, {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}},
        {AnchorPreset::HorizontalStretchBottom, {0, 0}, {1, 0}, {0.5f, 0}},
        {AnchorPreset::VerticalStretchLeft, {0, 0}, {0, 1}, {0, 0.5f}},
        {AnchorPreset::VerticalStretchCenter, {0.5f, 0}, {0.5f, 1}, {0.5f, 0.5f}},
        {AnchorPreset::VerticalStretchRight, {1, 0}, {1, 1}, {1, 0.5f}},
        {AnchorPreset::FullRectStretch, {0, 0}, {1, 1}, {0.5f, 0.5f}},
    };
    for (const Case& c : cases) {
        // Puts the preset's number into a failure message, since the checks below read the same
        // for every case.
        SCOPED_TRACE(static_cast<int>(c.preset));
        RectTransform& rect = Element();
        RectTransformExtensions::Reset(rect, c.preset);
        EXPECT_EQ(rect.AnchorMin(), c.min);
        EXPECT_EQ(rect.AnchorMax(), c.max);
        EXPECT_EQ(rect.Pivot(), c.pivot);
        EXPECT_EQ(rect.AnchoredPosition(), Vector2(0, 0));
    }
    // The pivot presets on their own.
    RectTransform& rect = Element();
    RectTransformExtensions::SetPivot(rect, PivotPreset::BottomCenter);
    EXPECT_EQ(rect.Pivot(), Vector2(0.5f, 0));
    // Values outside the enumerations change nothing.
    RectTransformExtensions::SetPivot(rect, static_cast<PivotPreset>(9));
    // With its default arguments a reset also sets the pivot, so the pivot kept from BottomCenter
    // shows that the unknown preset was ignored.
    RectTransformExtensions::Reset(rect, static_cast<AnchorPreset>(-1));
    EXPECT_EQ(rect.Pivot(), Vector2(0.5f, 0));
}

TEST_F(Layout, FullStretchResetFillsTheParent) {
    RectTransform& rect = Element();
    // Between anchors at opposite corners the size is the parent's plus the size delta. The
    // element's own 120 x 80 left in place would give 1120 x 580, so the reset has to clear it.
    RectTransformExtensions::Reset(rect, AnchorPreset::FullRectStretch);
    EXPECT_EQ(rect.OffsetMin(), Vector2(0, 0));
    EXPECT_EQ(rect.OffsetMax(), Vector2(0, 0));
    EXPECT_EQ(rect.Size(), Vector2(1000, 500));
}

TEST_F(Layout, HorizontalStretchWithoutPivotZeroesOnlyTheSideOffsets) {
    RectTransform& rect = Element();
    RectTransformExtensions::SetAnchor(rect, AnchorPreset::HorizontalStretchTop);
    // These offsets make the element 1000 - 10 - 20 = 970 wide and -15 - (-90) = 75 high. The
    // reset widens it to the full 1000 but must keep the 75, because the height is not stretched.
    rect.SetOffsetMin({10, -90});
    rect.SetOffsetMax({-20, -15});
    RectTransformExtensions::Reset(rect, AnchorPreset::HorizontalStretchTop, /*setPivot=*/false);
    EXPECT_EQ(rect.Pivot(), Vector2(0.2f, 0.7f));
    // Pixels are kept in the Transform, so the edges come back within float rounding.
    EXPECT_NEAR(rect.OffsetMin().x, 0.0f, 1e-3f);
    EXPECT_NEAR(rect.OffsetMax().x, 0.0f, 1e-3f);
    EXPECT_NEAR(rect.Size().x, 1000.0f, 1e-3f);
    EXPECT_NEAR(rect.Size().y, 75.0f, 1e-3f);
    // The height stays but the element still moves: its pivot comes to lie on the anchors,
    // although the pivot itself was not changed.
    EXPECT_EQ(rect.AnchoredPosition(), Vector2(0, 0));
}

TEST_F(Layout, EveryStretchPresetFillsThePartOfTheParentItStretchesAcross) {
    const struct {
        AnchorPreset preset;
        bool across;  // stretched across (the side offsets go), else up and down
    } cases[] = {
        {AnchorPreset::HorizontalStretchTop, true},
        {AnchorPreset::HorizontalStretchMiddle, true},
        {AnchorPreset::HorizontalStretchBottom, true},
        {AnchorPreset::VerticalStretchLeft, false},
        {AnchorPreset::VerticalStretchCenter, false},
        {AnchorPreset::VerticalStretchRight, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.preset));
        RectTransform& rect = Element();
        RectTransformExtensions::SetAnchor(rect, c.preset);
        // Before the reset the stretched side is short of the parent: 1000 - 10 - 30 = 960 across,
        // or 500 - 20 - 40 = 440 up and down.
        rect.SetOffsetMin({10, 20});
        rect.SetOffsetMax({-30, -40});
        RectTransformExtensions::Reset(rect, c.preset);
        if (c.across) {
            EXPECT_NEAR(rect.Size().x, 1000.0f, 1e-3f);
        } else {
            EXPECT_NEAR(rect.Size().y, 500.0f, 1e-3f);
        }
    }
}

TEST_F(Layout, ResetWithoutPositionChangesOnlyAnchorsAndPivot) {
    RectTransform& rect = Element();
    const Vector2 size = rect.SizeDelta();
    const Vector2 position = rect.AnchoredPosition();
    // The position is measured from the anchors, so keeping its numbers while the anchors go to
    // another corner moves the rectangle within the parent.
    RectTransformExtensions::Reset(rect, AnchorPreset::BottomRight, true, /*setPosition=*/false);
    EXPECT_EQ(rect.AnchorMin(), Vector2(1, 0));
    EXPECT_EQ(rect.Pivot(), Vector2(1, 0));
    EXPECT_EQ(rect.SizeDelta(), size);
    EXPECT_EQ(rect.AnchoredPosition(), position);
}

TEST_F(Layout, FitterKeepsTheContentSizeWithinItsBounds) {
    struct Case {
        Vector2 content, expected;
    };
    // Width and height are bounded separately, each at 250 by the fitter's defaults: 400 x 100
    // becomes 250 x 100, and 120 x 900 becomes 120 x 250. Empty content stays at 0, so no minimum
    // lifts it.
    const Case cases[] = {{{400, 100}, {250, 100}}, {{0, 0}, {0, 0}}, {{120, 900}, {120, 250}}};
    for (const Case& c : cases) {
        GameObject& o = world.CreateObject("Fitted");
        // The object stays inactive until the content sizes and fit modes are set, so that
        // switching it on fits it with the finished settings.
        o.SetActive(false);
        o.AddComponent<RectTransform>();
        auto& content = o.AddComponent<LayoutElement>();
        content.preferredWidth = c.content.x;
        content.preferredHeight = c.content.y;
        auto& fitter = o.AddComponent<AdvancedContentSizeFitter>();
        fitter.horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
        fitter.verticalFit = ContentSizeFitter::FitMode::PreferredSize;
        o.SetActive(true);
        auto* rect = o.GetComponent<RectTransform>();
        EXPECT_EQ(rect->SizeDelta(), c.expected);
        // A size set from outside is fitted and bounded again.
        rect->SetSizeDelta({1000, 1000});
        // Cutting 1000 x 1000 to the bounds alone would give 250 x 250. Getting 120 x 250 or 0 x 0
        // back means the content was asked again.
        EXPECT_EQ(rect->SizeDelta(), c.expected);
    }
}

// A disabled layout element asks for no size: the sizes are those of an object without it.
TEST_F(Layout, ADisabledLayoutElementAsksForNothing) {
    GameObject& o = world.CreateObject("Sized");
    // Taken before the element is added, so the comparison at the end depends on no assumed
    // default values.
    const LayoutSizes none = LayoutSizes::Of(o);
    auto& element = o.AddComponent<LayoutElement>();
    element.minWidth = 30;
    element.preferredHeight = 80;
    EXPECT_EQ(LayoutSizes::Of(o).minWidth, 30.0f);
    EXPECT_EQ(LayoutSizes::Of(o).preferredHeight, 80.0f);
    // The 30 and 80 remain in the element's fields; being disabled is enough to leave them out.
    element.SetEnabled(false);
    const LayoutSizes disabled = LayoutSizes::Of(o);
    EXPECT_EQ(disabled.minWidth, none.minWidth);
    EXPECT_EQ(disabled.minHeight, none.minHeight);
    EXPECT_EQ(disabled.preferredWidth, none.preferredWidth);
    EXPECT_EQ(disabled.preferredHeight, none.preferredHeight);
}

}  // namespace
}  // namespace duorun
