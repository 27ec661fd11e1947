// UiEventSystem: routes the pointers of the world's InputState (screen_input.h) to UI elements
// as pointer and drag events (ui_pointer_events.h), once per frame in the Input phase. Every
// world that has a RectTransform has one; world.Get<UiEventSystem>() makes it too.
//
// Pointers: every touch, by finger id, in host order; then the mouse's primary button as
// pointer kMousePointerId. A touch that begins and ends within one frame still presses and
// releases, and so does a click pressed and released between two frames; a finger lifted and
// put down again (or a button released and pressed again) between two frames releases and
// then presses. A tracked touch that vanishes from the list is canceled.
//
// Hit test. An element can be hit when its object is active, has a RectTransform, carries an
// enabled Graphic whose raycast target is on or an enabled component with any pointer or drag
// handler, and no enabled CanvasGroup on it or above it has BlocksRaycasts off. The top
// element under a point is the last such element, in hierarchy order (scenes in load order,
// then the keep-alive set; parents before children; siblings in order), whose ScreenRect
// contains the point: what is drawn later lies on top.
//
// From the top element, events go to the nearest object, itself or a parent, with a handler:
// - press target: the nearest with a pointer down, up or click handler;
// - drag target: the nearest with a begin-drag, drag or end-drag handler;
// both found when the press begins and kept for the whole press. Every handler component of
// the target hears the event, in component order.
//
// A press:
// 1. pointer down on the press target, where the pointer went down (a touch's position less
//    this frame's movement; the mouse's press position); a pointer that went down and moved
//    within one frame then moves at once, as in step 2, so the movement is not lost;
// 2. every later frame: once the pointer is EffectiveDragThreshold() pixels or more from where
//    the press began, begin drag and then drag on the drag target; from then on a drag event in
//    every frame that the pointer moved, `delta` being the movement since the previous drag event;
// 3. release: pointer up on the press target; a click on it if the release's top element
//    leads to the same press target and the press never became a drag; then end drag if it
//    did. A canceled touch gets pointer up and end drag but no click.
#pragma once

#include <vector>

#include "host/core/math.h"
#include "host/ui/pointer_events.h"

namespace duorun {

class GameObject;
class World;

class UiEventSystem {
public:
    static constexpr float kDefaultDragThreshold = 10.0f;

    explicit UiEventSystem(World& world);
    ~UiEventSystem();
    UiEventSystem(const UiEventSystem&) = delete;
    UiEventSystem& operator=(const UiEventSystem&) = delete;

    // Pixels a press must move before it becomes a drag, on a screen of the baseline density
    // (InputState::kFallbackDpi); the threshold in use scales with the screen's density, so
    // a drag starts after the same distance under the finger on every screen.
    float DragThreshold() const { return dragThreshold_; }
    void SetDragThreshold(float pixels) { dragThreshold_ = pixels > 0.0f ? pixels : 0.0f; }
    // DragThreshold() at the current screen's density, in pixels.
    float EffectiveDragThreshold() const;

    // The top element under `screenPosition` (see above) / null.
    GameObject* Raycast(Vector2 screenPosition);
    // True while that pointer is pressed.
    bool IsPointerDown(int pointerId) const;

    // One pass over the input state; the Input frame hook runs it.
    void Process();

private:
    struct Pointer {
        PointerEventData data;
        // position seen in the previous frame
        Vector2 lastPosition{0, 0};
        // position of the previous drag event (or the frame before the drag began)
        Vector2 lastDragPosition{0, 0};
        // reported in the frame being processed
        bool seen = false;
    };

    std::size_t FindPointer(int id) const;
    // `pressPosition`: where a pointer not tracked yet went down (before this frame's movement).
    void Sample(int id, Vector2 pressPosition, Vector2 position, bool ended, bool canceled);
    void Press(int id, Vector2 position);
    void Move(std::size_t index, Vector2 position);
    void Release(std::size_t index, Vector2 position, bool canceled);

    World& world_;
    float dragThreshold_ = kDefaultDragThreshold;
    std::vector<Pointer> pointers_;
};

}  // namespace duorun
