// RectTransform: the rectangle of a UI element.
//
// Layout model (UI units are screen pixels, or units of a canvas scaler's factor under a root
// that carries one, canvas_scaler.h; rotation and scale are ignored by layout and hit tests):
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
//
// Content and copies. The reflected fields are anchorMin, anchorMax, pivot, sizeDelta and
// anchoredPosition. An anchored position that content (or Instantiate) writes is applied once
// the element is in place: when its creation hook runs, or before that at its first layout
// query or change (templates and inactive objects run no hooks). The element then stands
// where SetAnchorMin, SetAnchorMax, SetPivot, SetSizeDelta and SetAnchoredPosition, called in
// that order, would put it; a copy placed under a parent with its local placement kept has
// the original's anchored position in that parent. If the Transform moves between the write
// and the application (a localPosition listed after the RectTransform; a copy placed by world
// position: at the root, keeping its world position, or at a given position), the move
// stands and the written anchored position is dropped. Content without an anchoredPosition
// leaves the Transform's local position as it is.
#pragma once

#include "host/core/component.h"
#include "host/core/math.h"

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
    RectTransform() { CountAsUiElement(); }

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

    // The element's size in its parent's units: pixels, unless a canvas scaler
    // (canvas_scaler.h) set the tree's scale; then units of CanvasScale() pixels.
    Vector2 Size() const;
    // Screen pixels per unit of this element's size and anchored position: the scale a canvas
    // scaler set on the root of its tree (1 without one).
    float CanvasScale() const;
    // Set by the canvas scaler on the root element it sits on: the root then measures the screen
    // in units of `scale` pixels (its Transform is scaled by it too). Not a number, 0 or less
    // count as 1.
    void SetCanvasScale(float scale);
    // The element's rectangle in screen pixels, for hit tests.
    Rect ScreenRect() const;
    // The rectangle this element is laid out in: its parent's ScreenRect, or the screen.
    Rect ParentRect() const;
    // The parent element / null when measured against the screen.
    RectTransform* ParentRectTransform() const;

    void Reflect(Fields& fields) override;

protected:
    void OnCreate() override;

private:
    // The anchor reference point in the parent transform's local space.
    Vector2 AnchorReferenceLocal() const;
    // The same as AnchoredPosition, ScreenRect and ParentRect, taking the Transforms as they
    // stand: no written anchored position is applied on the way.
    Vector2 LocalAnchoredPosition() const;
    Rect PlacedScreenRect() const;
    Rect PlacedParentRect() const;
    void Place(Vector2 anchoredPosition) const;
    // Applies an anchored position written by content or a copy, if there is one (see above).
    void ApplyWrittenPosition() const;
    void NotifyIfResized(Vector2 sizeBefore);
    // Sets an anchor or the size delta, keeping the anchored position, and tells the handlers
    // when the size changed.
    void SetKeepingPosition(Vector2& field, Vector2 v);

    Vector2 ScreenSize() const;

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100.0f, 100.0f};
    // The reflected anchored position: what Reflect last declared, or what content or a copy
    // wrote over it since.
    Vector2 anchoredPosition_{0, 0};
    // What Reflect last declared in anchoredPosition_; anchoredPosition_ differs from it while
    // a written value waits to be applied. NaN while being loaded: nothing written yet.
    mutable Vector2 declaredPosition_{0, 0};
    // The Transform's local position when Reflect last declared.
    mutable Vector3 declaredLocalPosition_{0, 0, 0};
    // Set once the element was placed, looked at or reflected; until then it is new.
    mutable bool settled_ = false;
    // Reflect declared on a new element, which only a copy reads into: anchoredPosition_ is
    // to be applied even if it equals declaredPosition_.
    mutable bool applyDeclared_ = false;
    // Pixels per unit of a root element (see SetCanvasScale); not reflected.
    float canvasScale_ = 1.0f;
};

}  // namespace duorun
