/*
 * Computes a UI element's rectangle on demand from its anchors, pivot and size delta, with the
 * pivot's position kept in the Transform. Nothing is cached: Size asks for the parent's
 * ScreenRect, which asks for its own Size, up to an element measured against the screen. Setters
 * read the old size and anchored position before changing a field, then restore the position and
 * report a changed size.
 */
#include "host/ui_rect_transform.h"

#include "host/game_object.h"
#include "host/screen_input.h"
#include "host/transform.h"
#include "host/ui_event_system.h"
#include "host/world.h"

namespace duorun {

void RectTransform::OnCreate() {
    // Any world that has UI elements routes pointer events to them.
    GetWorld().Get<UiEventSystem>();
}

RectTransform* RectTransform::ParentRectTransform() const {
    GameObject* parent = GetGameObject().Parent();
    return parent ? parent->GetComponent<RectTransform>() : nullptr;
}

Rect RectTransform::ParentRect() const {
    if (const RectTransform* parent = ParentRectTransform()) return parent->ScreenRect();
    const InputState& screen = GetWorld().Get<InputState>();
    return {{0, 0},
            {static_cast<float>(screen.ScreenWidth()), static_cast<float>(screen.ScreenHeight())}};
}

Vector2 RectTransform::Size() const {
    const Vector2 parentSize = ParentRect().Size();
    // A parent 200 wide with anchors 0.25 and 0.75 and a size delta of 10 gives 100 + 10 = 110.
    return parentSize * (anchorMax_ - anchorMin_) + sizeDelta_;
}

Vector2 RectTransform::AnchorReferenceLocal() const {
    const Rect parent = ParentRect();
    const Vector2 parentSize = parent.Size();
    // The parent space's origin: the parent rectangle's pivot, or the screen's corner.
    Vector2 origin{0, 0};
    if (const RectTransform* p = ParentRectTransform()) origin = -p->pivot_ * parentSize;
    const Vector2 anchorMinLocal = origin + anchorMin_ * parentSize;
    const Vector2 anchorMaxLocal = origin + anchorMax_ * parentSize;
    // For a parent 200 wide with pivot 0.5, the origin is -100, so anchors 0.25 and 0.75 lie at
    // -50 and 50, and a pivot of 0.5 picks 0.
    return anchorMinLocal + (anchorMaxLocal - anchorMinLocal) * pivot_;
}

Vector2 RectTransform::AnchoredPosition() const {
    const Vector3 local = GetTransform().LocalPosition();
    return Vector2(local.x, local.y) - AnchorReferenceLocal();
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
    Transform& t = GetTransform();
    const Vector2 local = AnchorReferenceLocal() + v;
    t.SetLocalPosition({local.x, local.y, t.LocalPosition().z});
}

void RectTransform::SetAnchorMin(Vector2 v) {
    const Vector2 sizeBefore = Size();
    // Must be read before the anchor changes, because the reference point it is measured from
    // moves with the anchors.
    const Vector2 keep = AnchoredPosition();
    anchorMin_ = v;
    SetAnchoredPosition(keep);
    NotifyIfResized(sizeBefore);
}

void RectTransform::SetAnchorMax(Vector2 v) {
    const Vector2 sizeBefore = Size();
    const Vector2 keep = AnchoredPosition();
    anchorMax_ = v;
    SetAnchoredPosition(keep);
    NotifyIfResized(sizeBefore);
}

// The rectangle moves around the kept position: with both anchors at one point and a width of 100,
// going from pivot 0.5 to 0 shifts it 50 pixels right. The size does not depend on the pivot, so
// no handler is told.
void RectTransform::SetPivot(Vector2 v) {
    const Vector2 keep = AnchoredPosition();
    pivot_ = v;
    SetAnchoredPosition(keep);
}

void RectTransform::SetSizeDelta(Vector2 v) {
    const Vector2 sizeBefore = Size();
    const Vector2 keep = AnchoredPosition();
    sizeDelta_ = v;
    SetAnchoredPosition(keep);
    NotifyIfResized(sizeBefore);
}

Vector2 RectTransform::OffsetMin() const {
    return AnchoredPosition() - pivot_ * sizeDelta_;
}

void RectTransform::SetOffsetMin(Vector2 v) {
    const Vector2 sizeBefore = Size();
    const Vector2 shift = v - OffsetMin();
    const Vector2 position = AnchoredPosition();
    sizeDelta_ -= shift;
    // Moves the pivot so that the opposite edge stays put. With pivot 0.5, size delta 100 and
    // position 0, changing the minimum from -50 to -30 gives a shift of 20, size delta 80 and
    // position 10, so the maximum is still 50.
    SetAnchoredPosition(position + shift * (Vector2(1, 1) - pivot_));
    NotifyIfResized(sizeBefore);
}

Vector2 RectTransform::OffsetMax() const {
    return OffsetMin() + sizeDelta_;
}

void RectTransform::SetOffsetMax(Vector2 v) {
    const Vector2 sizeBefore = Size();
    const Vector2 shift = v - OffsetMax();
    const Vector2 position = AnchoredPosition();
    sizeDelta_ += shift;
    SetAnchoredPosition(position + shift * pivot_);
    NotifyIfResized(sizeBefore);
}

void RectTransform::NotifyIfResized(Vector2 sizeBefore) {
    if (Size() == sizeBefore) return;
    GameObject& object = GetGameObject();
    // A handler may destroy the object; this reference then tests false and the loop ends before
    // using the object again.
    const Ref<GameObject> alive(&object);
    // By index: a handler may add components.
    for (std::size_t i = 0; i < object.Components().size(); ++i) {
        Component* c = object.Components()[i].get();
        auto* handler = dynamic_cast<IRectTransformDimensionsChangeHandler*>(c);
        if (handler && c->IsActiveAndEnabled()) handler->OnRectTransformDimensionsChange();
        if (!alive) return;
    }
}

Rect RectTransform::ScreenRect() const {
    const Vector3 pivotWorld = GetTransform().Position();
    const Vector2 size = Size();
    const Vector2 min = Vector2(pivotWorld.x, pivotWorld.y) - pivot_ * size;
    return {min, min + size};
}

}  // namespace duorun
