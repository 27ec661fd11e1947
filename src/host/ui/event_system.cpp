#include "host/ui/event_system.h"

#include <glm/geometric.hpp>

#include "host/core/game_object.h"
#include "host/core/world.h"
#include "host/ui/canvas_group.h"
#include "host/ui/graphic.h"
#include "host/ui/rect_transform.h"
#include "host/ui/screen_input.h"

namespace duorun {
namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

bool IsPointerHandler(const Component* c) {
    return ComponentCast<IPointerDownHandler>(c) || ComponentCast<IPointerUpHandler>(c) ||
           ComponentCast<IPointerClickHandler>(c);
}

bool IsDragHandler(const Component* c) {
    return ComponentCast<IBeginDragHandler>(c) || ComponentCast<IDragHandler>(c) ||
           ComponentCast<IEndDragHandler>(c);
}

// Interactable flags play no part here: an enabled but non-interactable button still takes the hit
// and covers what lies under it.
bool IsHitTarget(const GameObject& o) {
    for (const auto& c : o.Components()) {
        if (!c->IsActiveAndEnabled()) continue;
        if (const auto* g = ComponentCast<Graphic>(c.get()); g && g->RaycastTarget()) return true;
        if (IsPointerHandler(c.get()) || IsDragHandler(c.get())) return true;
    }
    return false;
}

// Looks at this object's own groups only. Visit starts at the roots, so an ancestor that fails
// this test has already cut off the branch.
bool BlocksHere(const GameObject& o) {
    for (const auto& c : o.Components()) {
        const auto* group = ComponentCast<CanvasGroup>(c.get());
        if (group && group->Enabled() && !group->BlocksRaycasts()) return false;
    }
    return true;
}

// The last hit target in hierarchy order under `o` that contains `p`, or `top` unchanged.
// A tree without UI elements holds no hit target.
void Visit(GameObject& o, Vector2 p, GameObject*& top) {
    if (o.UiElementsAtAndBelow() == 0 || !o.ActiveSelf() || !BlocksHere(o)) return;
    if (const auto* rect = o.GetComponent<RectTransform>();
        rect && rect->ScreenRect().Contains(p) && IsHitTarget(o)) {
        top = &o;
    }
    for (const auto& child : o.Children()) Visit(*child, p, top);
}

template <class Test>
GameObject* NearestWith(GameObject* from, Test&& test) {
    // When a label inside a button is hit and has no handler of its own, the walk goes up to the
    // button's object.
    for (GameObject* o = from; o; o = o->Parent()) {
        for (const auto& c : o->Components())
            if (c->IsActiveAndEnabled() && test(c.get())) return o;
    }
    return nullptr;
}

// Calls `call` on every enabled component of `target` that implements I.
template <class I, class F>
void Send(const Ref<GameObject>& targetRef, F&& call) {
    GameObject* target = targetRef.Get();
    if (!target || !target->ActiveInHierarchy()) return;
    // By index: a handler may add components.
    for (std::size_t i = 0; i < target->Components().size(); ++i) {
        Component* c = target->Components()[i].get();
        if (auto* handler = ComponentCast<I>(c); handler && c->IsActiveAndEnabled()) {
            call(*handler);
            // The handler may have destroyed the target, and the next loop step would read its
            // component list.
            if (!targetRef) return;
        }
    }
}

}  // namespace

UiEventSystem::UiEventSystem(World& world) : world_(world) {
    // Made now, so its own frame hook is never added from inside an Input-phase hook.
    world.Get<InputState>();
    pointers_.reserve(10);
    world.AddFrameHook(FramePhase::Input, this, [this] { Process(); });
}

UiEventSystem::~UiEventSystem() {
    world_.RemoveFrameHooks(this);
}

GameObject* UiEventSystem::Raycast(Vector2 p) {
    GameObject* top = nullptr;
    world_.ForEachLoadedScene([&](Scene& scene) {
        for (const auto& root : scene.Roots()) Visit(*root, p, top);
    });
    for (const auto& root : world_.KeepAliveScene().Roots()) Visit(*root, p, top);
    return top;
}

float UiEventSystem::EffectiveDragThreshold() const {
    // At twice the fallback density a threshold of 10 becomes 20 pixels.
    return dragThreshold_ * (world_.Get<InputState>().EffectiveDpi() / InputState::kFallbackDpi);
}

bool UiEventSystem::IsPointerDown(int pointerId) const {
    return FindPointer(pointerId) != kNone;
}

std::size_t UiEventSystem::FindPointer(int id) const {
    for (std::size_t i = 0; i < pointers_.size(); ++i)
        if (pointers_[i].data.pointerId == id) return i;
    return kNone;
}

void UiEventSystem::Process() {
    InputState& input = world_.Get<InputState>();
    for (Pointer& p : pointers_) p.seen = false;
    // By index and by copy: a handler may change the input state.
    for (std::size_t i = 0; i < input.Touches().size(); ++i) {
        const Touch t = input.Touches()[i];
        // A new press went down where the finger was before this frame's movement.
        Sample(t.fingerId, t.position - t.deltaPosition, t.position, t.phase == TouchPhase::Ended,
               t.phase == TouchPhase::Canceled);
    }
    const bool held = input.MouseButton(0);
    const Vector2 mouse = input.MousePosition();
    // A release seen since the last frame ends a tracked press, even if the button is down
    // again; a press seen since then starts one, even if the button is up again.
    if (FindPointer(kMousePointerId) != kNone && (input.MouseButtonUp(0) || !held))
        Sample(kMousePointerId, mouse, mouse, true, false);
    if (FindPointer(kMousePointerId) != kNone) {
        Sample(kMousePointerId, mouse, mouse, false, false);
    } else if (held || input.MouseButtonDown(0)) {
        // A press made since the last frame went down where the button was pressed.
        const Vector2 pressedAt = input.MouseButtonDown(0) ? input.MousePressPosition(0) : mouse;
        Sample(kMousePointerId, pressedAt, mouse, !held, false);
    }
    for (std::size_t i = 0; i < pointers_.size();) {
        if (pointers_[i].seen) {
            ++i;
            continue;
        }
        Release(i, pointers_[i].data.position, true);
    }
}

void UiEventSystem::Sample(int id, Vector2 pressPosition, Vector2 position, bool ended,
                           bool canceled) {
    std::size_t index = FindPointer(id);
    if (index == kNone) {
        if (canceled) return;
        Press(id, pressPosition);
        // A press and a move in the same frame: the move counts, as if it came a frame later.
        index = FindPointer(id);
        if (index != kNone && position != pressPosition) Move(index, position);
        if (ended) {
            index = FindPointer(id);
            if (index != kNone) Release(index, position, false);
        }
        return;
    }
    pointers_[index].seen = true;
    Move(index, position);
    if (ended || canceled) {
        index = FindPointer(id);
        if (index != kNone) Release(index, position, canceled);
    }
}

void UiEventSystem::Press(int id, Vector2 position) {
    Pointer p;
    p.data.pointerId = id;
    p.data.position = position;
    p.data.pressPosition = position;
    p.lastPosition = position;
    p.lastDragPosition = position;
    p.seen = true;
    GameObject* hit = Raycast(position);
    p.data.pressHit = hit;
    if (hit) {
        p.data.pointerPress = NearestWith(hit, IsPointerHandler);
        p.data.pointerDrag = NearestWith(hit, IsDragHandler);
    }
    // Stored before the event goes out, so IsPointerDown is already true in the handler. A press
    // that hit nothing is stored too; otherwise the held pointer would press again in the next
    // frame, on whatever it had reached by then.
    pointers_.push_back(p);
    const PointerEventData data = p.data;
    Send<IPointerDownHandler>(data.pointerPress,
                              [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
}

void UiEventSystem::Move(std::size_t index, Vector2 position) {
    Pointer& p = pointers_[index];
    p.data.position = position;
    const int id = p.data.pointerId;
    if (!p.data.dragging && p.data.pointerDrag &&
        glm::length(position - p.data.pressPosition) >= EffectiveDragThreshold()) {
        p.data.dragging = true;
        // With a threshold of 10, a press at x = 100 that moves to 106 and then 112 starts its
        // drag at 112. Both begin drag and the first drag event report 6, the movement since the
        // previous frame, not the 12 since the press.
        p.data.delta = position - p.lastPosition;
        // The first drag event reports this frame's movement.
        p.lastDragPosition = p.lastPosition;
        const PointerEventData data = p.data;
        Send<IBeginDragHandler>(data.pointerDrag,
                                [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
    }
    const std::size_t again = FindPointer(id);
    if (again == kNone) return;
    Pointer& q = pointers_[again];
    if (q.data.dragging && position != q.lastDragPosition) {
        q.data.delta = position - q.lastDragPosition;
        q.lastDragPosition = position;
        const PointerEventData data = q.data;
        Send<IDragHandler>(data.pointerDrag, [&](IDragHandler& h) { h.OnDrag(data); });
    }
    const std::size_t last = FindPointer(id);
    if (last != kNone) pointers_[last].lastPosition = position;
}

void UiEventSystem::Release(std::size_t index, Vector2 position, bool canceled) {
    PointerEventData data = pointers_[index].data;
    // Erased before the events are sent, so IsPointerDown is already false in their handlers.
    pointers_.erase(pointers_.begin() + static_cast<std::ptrdiff_t>(index));
    data.position = position;
    Send<IPointerUpHandler>(data.pointerPress, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    if (!canceled && !data.dragging && data.pointerPress) {
        // The hit test runs after the pointer up handlers, so an element they moved or hid can
        // change whether this counts as a click.
        GameObject* hit = Raycast(position);
        GameObject* target = hit ? NearestWith(hit, IsPointerHandler) : nullptr;
        if (target && target == data.pointerPress.Get())
            Send<IPointerClickHandler>(data.pointerPress,
                                       [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
    }
    if (data.dragging)
        Send<IEndDragHandler>(data.pointerDrag, [&](IEndDragHandler& h) { h.OnEndDrag(data); });
}

}  // namespace duorun
