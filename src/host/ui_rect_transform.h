// RectTransform: the rectangle of a UI element.
//
// Layout model (UI units are screen pixels; rotation and scale are ignored by layout and hit
// tests):
// - The parent rectangle is the RectTransform of the object's direct parent or, for an
//   element without one, the screen: (0, 0) to (width, height) with the origin at the
//   bottom-left corner.
// - The anchors (anchorMin, anchorMax) are fractions of the parent rectangle; they span the
//   anchor rectangle. Size = anchor rectangle size + sizeDelta.
// - The pivot is a fraction of the element's own rectangle. The anchored position is the
//   offset of the pivot from the anchor reference point, the point of the anchor rectangle
//   at the pivot's fractions.
// - The offsets are the element's edges relative to the anchor corners: offsetMin is the
//   bottom-left corner minus anchor-rectangle minimum, offsetMax the top-right corner minus
//   anchor-rectangle maximum.
// - The pivot lives in the object's Transform: its local position is the pivot relative to
//   the parent rectangle's pivot (for an element measured against the screen: relative to
//   the screen's bottom-left corner), so Transform::Position() is the pivot in screen pixels
//   under an unscaled, unrotated parent chain, and re-parenting with the world position kept
//   keeps the element where it is. A new element takes its anchored position from wherever
//   its transform stands; set the anchored position after the anchors.
// - Changing the anchors, the pivot or the size keeps the anchored position; changing the
//   parent's size (or the screen's) keeps the local position.
#pragma once

#include "host/component.h"
#include "host/math.h"

namespace duorun {

// An axis-aligned rectangle in screen pixels.
struct Rect {
    Vector2 min{0, 0};
    Vector2 max{0, 0};

    Vector2 Size() const { return max - min; }
    Vector2 Center() const { return (min + max) * 0.5f; }
    // Both edges count as inside.
    bool Contains(Vector2 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// Told when the element's own size changed through its anchors, size delta or offsets (not
// when its parent's size changed): every enabled component on the element's object that
// implements it, in component order.
class IRectTransformDimensionsChangeHandler {
public:
    virtual void OnRectTransformDimensionsChange() = 0;

protected:
    virtual ~IRectTransformDimensionsChangeHandler() = default;
};

class RectTransform final : public Component {
public:
    RectTransform() = default;

    Vector2 AnchorMin() const { return anchorMin_; }
    void SetAnchorMin(Vector2 v);
    Vector2 AnchorMax() const { return anchorMax_; }
    void SetAnchorMax(Vector2 v);
    Vector2 Pivot() const { return pivot_; }
    void SetPivot(Vector2 v);
    Vector2 SizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(Vector2 v);

    Vector2 AnchoredPosition() const;
    void SetAnchoredPosition(Vector2 v);
    Vector2 OffsetMin() const;
    void SetOffsetMin(Vector2 v);
    Vector2 OffsetMax() const;
    void SetOffsetMax(Vector2 v);

    // The element's size in pixels.
    Vector2 Size() const;
    // The element's rectangle in screen pixels, for hit tests.
    Rect ScreenRect() const;
    // The rectangle this element is laid out in: its parent's ScreenRect, or the screen.
    Rect ParentRect() const;
    // The parent element / null when measured against the screen.
    RectTransform* ParentRectTransform() const;

    std::string_view TypeName() const override { return "RectTransform"; }

protected:
    void OnCreate() override;

private:
    // The anchor reference point in the parent transform's local space.
    Vector2 AnchorReferenceLocal() const;
    void NotifyIfResized(Vector2 sizeBefore);

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100.0f, 100.0f};
};

}  // namespace duorun
