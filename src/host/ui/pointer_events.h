// Pointer and drag events that the UI event system (ui_event_system.h) sends to components of
// UI elements. A component takes part by deriving from the handler interfaces it needs as
// well as from Component (or Behaviour); only enabled components on active objects hear them.
#pragma once

#include "host/core/game_object.h"
#include "host/core/math.h"
#include "host/core/ref.h"

namespace duorun {

// The pointer id of the mouse's primary button; touches use their finger ids.
inline constexpr int kMousePointerId = -1;

struct PointerEventData {
    // the finger id of a touch / kMousePointerId for the mouse
    int pointerId = 0;
    // pixels from the bottom-left corner of the screen, now
    Vector2 position{0, 0};
    // movement in pixels since the previous drag event of this press (for the first drag
    // event: since the previous frame); zero for pointer down
    Vector2 delta{0, 0};
    // where the press began, in pixels
    Vector2 pressPosition{0, 0};
    // the press has turned into a drag
    bool dragging = false;
    // the top element under the pointer when the press began / empty when none was hit
    Ref<GameObject> pressHit;
    // the element that received the pointer down (the press target) / empty when none did
    Ref<GameObject> pointerPress;
    // the element that receives the drag events / empty when none does
    Ref<GameObject> pointerDrag;
};

class IPointerDownHandler {
public:
    virtual void OnPointerDown(const PointerEventData& eventData) = 0;

protected:
    virtual ~IPointerDownHandler() = default;
};

class IPointerUpHandler {
public:
    virtual void OnPointerUp(const PointerEventData& eventData) = 0;

protected:
    virtual ~IPointerUpHandler() = default;
};

// Released over the same press target that it went down on, without having become a drag.
class IPointerClickHandler {
public:
    virtual void OnPointerClick(const PointerEventData& eventData) = 0;

protected:
    virtual ~IPointerClickHandler() = default;
};

class IBeginDragHandler {
public:
    virtual void OnBeginDrag(const PointerEventData& eventData) = 0;

protected:
    virtual ~IBeginDragHandler() = default;
};

class IDragHandler {
public:
    virtual void OnDrag(const PointerEventData& eventData) = 0;

protected:
    virtual ~IDragHandler() = default;
};

class IEndDragHandler {
public:
    virtual void OnEndDrag(const PointerEventData& eventData) = 0;

protected:
    virtual ~IEndDragHandler() = default;
};

}  // namespace duorun
