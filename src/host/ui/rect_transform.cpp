#include "host/ui/rect_transform.h"

#include <cmath>
#include <cstring>

#include "host/content/type_registry.h"
#include "host/core/game_object.h"
#include "host/core/reflect.h"
#include "host/core/scene.h"
#include "host/core/transform.h"
#include "host/core/world.h"
#include "host/ui/event_system.h"
#include "host/ui/screen_input.h"

namespace duorun {

void RectTransform::OnCreate() {
    ApplyWrittenPosition();
    // Any world that has UI elements routes pointer events to them.
    GetWorld().Get<UiEventSystem>();
}

RectTransform* RectTransform::ParentRectTransform() const {
    GameObject* parent = GetGameObject().Parent();
    return parent ? parent->GetComponent<RectTransform>() : nullptr;
}

Rect RectTransform::ParentRect() const {
    if (const RectTransform* parent = ParentRectTransform()) return parent->ScreenRect();
    return PlacedParentRect();
}

Rect RectTransform::PlacedParentRect() const {
    if (const RectTransform* parent = ParentRectTransform()) return parent->PlacedScreenRect();
    const InputState& screen = GetWorld().Get<InputState>();
    return {{0, 0},
            {static_cast<float>(screen.ScreenWidth()), static_cast<float>(screen.ScreenHeight())}};
}

Vector2 RectTransform::ScreenSize() const {
    const InputState& screen = GetWorld().Get<InputState>();
    return {static_cast<float>(screen.ScreenWidth()), static_cast<float>(screen.ScreenHeight())};
}

Vector2 RectTransform::Size() const {
    if (const RectTransform* parent = ParentRectTransform())
        return parent->Size() * (anchorMax_ - anchorMin_) + sizeDelta_;
    // A root measures the screen in its own units.
    return ScreenSize() * (anchorMax_ - anchorMin_) / canvasScale_ + sizeDelta_;
}

float RectTransform::CanvasScale() const {
    const RectTransform* root = this;
    for (const RectTransform* r = this; r; r = r->ParentRectTransform()) root = r;
    return root->canvasScale_;
}

void RectTransform::SetCanvasScale(float scale) {
    canvasScale_ = std::isfinite(scale) && scale > 0.0f ? scale : 1.0f;
}

Vector2 RectTransform::AnchorReferenceLocal() const {
    // In the parent's own units; the screen's pixels for a root.
    const RectTransform* parentRect = ParentRectTransform();
    const Vector2 parentSize = parentRect ? parentRect->Size() : ScreenSize();
    // The parent space's origin: the parent rectangle's pivot, or the screen's corner.
    Vector2 origin{0, 0};
    if (const RectTransform* p = ParentRectTransform()) origin = -p->pivot_ * parentSize;
    const Vector2 anchorMinLocal = origin + anchorMin_ * parentSize;
    const Vector2 anchorMaxLocal = origin + anchorMax_ * parentSize;
    return anchorMinLocal + (anchorMaxLocal - anchorMinLocal) * pivot_;
}

Vector2 RectTransform::LocalAnchoredPosition() const {
    const Vector3 local = GetTransform().LocalPosition();
    return Vector2(local.x, local.y) - AnchorReferenceLocal();
}

void RectTransform::Place(Vector2 anchoredPosition) const {
    Transform& t = GetTransform();
    const Vector2 local = AnchorReferenceLocal() + anchoredPosition;
    t.SetLocalPosition({local.x, local.y, t.LocalPosition().z});
}

void RectTransform::ApplyWrittenPosition() const {
    // Compared bit for bit, so that any value written counts.
    const bool written =
        applyDeclared_ || std::memcmp(&anchoredPosition_, &declaredPosition_, sizeof(Vector2)) != 0;
    applyDeclared_ = false;
    settled_ = true;
    if (!written) return;
    declaredPosition_ = anchoredPosition_;
    // The mark of a load that wrote no anchored position, carried over by a copy.
    if (std::isnan(anchoredPosition_.x) || std::isnan(anchoredPosition_.y)) return;
    if (GetTransform().LocalPosition() != declaredLocalPosition_) return;
    // A value that already describes the placement leaves the local position exactly as it
    // is, so that a saved element loads back to the same Transform.
    if (LocalAnchoredPosition() != anchoredPosition_) Place(anchoredPosition_);
}

Vector2 RectTransform::AnchoredPosition() const {
    ApplyWrittenPosition();
    return LocalAnchoredPosition();
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
    // Setting it replaces any written value that is still waiting.
    declaredPosition_ = anchoredPosition_;
    applyDeclared_ = false;
    settled_ = true;
    Place(v);
}

void RectTransform::SetKeepingPosition(Vector2& field, Vector2 v) {
    const Vector2 sizeBefore = Size();
    const Vector2 keep = AnchoredPosition();
    field = v;
    SetAnchoredPosition(keep);
    NotifyIfResized(sizeBefore);
}

void RectTransform::SetAnchorMin(Vector2 v) {
    SetKeepingPosition(anchorMin_, v);
}

void RectTransform::SetAnchorMax(Vector2 v) {
    SetKeepingPosition(anchorMax_, v);
}

void RectTransform::SetPivot(Vector2 v) {
    const Vector2 keep = AnchoredPosition();
    pivot_ = v;
    SetAnchoredPosition(keep);
}

void RectTransform::SetSizeDelta(Vector2 v) {
    SetKeepingPosition(sizeDelta_, v);
}

Vector2 RectTransform::OffsetMin() const {
    return AnchoredPosition() - pivot_ * sizeDelta_;
}

void RectTransform::SetOffsetMin(Vector2 v) {
    const Vector2 sizeBefore = Size();
    const Vector2 shift = v - OffsetMin();
    const Vector2 position = AnchoredPosition();
    sizeDelta_ -= shift;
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
    const Ref<GameObject> alive(&object);
    // By index: a handler may add components.
    for (std::size_t i = 0; i < object.Components().size(); ++i) {
        Component* c = object.Components()[i].get();
        auto* handler = ComponentCast<IRectTransformDimensionsChangeHandler>(c);
        if (handler && c->IsActiveAndEnabled()) handler->OnRectTransformDimensionsChange();
        if (!alive) return;
    }
}

Rect RectTransform::ScreenRect() const {
    // The element's world position depends on the Transforms above it too.
    ApplyWrittenPosition();
    for (const GameObject* o = GetGameObject().Parent(); o; o = o->Parent())
        if (const RectTransform* r = o->GetComponent<RectTransform>()) r->ApplyWrittenPosition();
    return PlacedScreenRect();
}

Rect RectTransform::PlacedScreenRect() const {
    const Vector3 pivotWorld = GetTransform().Position();
    const Vector2 size = Size() * CanvasScale();
    const Vector2 min = Vector2(pivotWorld.x, pivotWorld.y) - pivot_ * size;
    return {min, min + size};
}

void RectTransform::Reflect(Fields& f) {
    Component::Reflect(f);
    // Declares the placement as it stands, after applying any value written before; a value
    // written over it now is applied later (see ApplyWrittenPosition).
    const bool fresh = !settled_;
    ApplyWrittenPosition();
    if (!GetGameObject().GetScene().IsLoaded()) {
        // Being loaded (objects of a content file are built in a scene that is not loaded
        // yet): no finite value can look unwritten, so a written value is always seen.
        anchoredPosition_ = {std::nanf(""), std::nanf("")};
    } else {
        anchoredPosition_ = LocalAnchoredPosition();
        // A new element being read into is a copy: its value is applied even if it equals
        // the one declared here, which was measured before the copy is placed.
        applyDeclared_ = fresh;
    }
    declaredPosition_ = anchoredPosition_;
    declaredLocalPosition_ = GetTransform().LocalPosition();
    f("anchorMin", anchorMin_);
    f("anchorMax", anchorMax_);
    f("pivot", pivot_);
    f("sizeDelta", sizeDelta_);
    f("anchoredPosition", anchoredPosition_);
}

DUORUN_REGISTER_COMPONENT(RectTransform)

}  // namespace duorun
