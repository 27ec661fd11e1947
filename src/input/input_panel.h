// InputPanel: a full-screen UI panel that turns a press into start, move, swipe, tap and end
// events. Pointer down and up come from the UI event system; in between the panel follows the
// pointer every frame.
//
// Positions come in two units, as each event states: screen pixels (from the bottom-left
// corner), and inches (pixels divided by the screen's density; where the host reports no
// density, by InputState::kFallbackDpi). The current position is the first touch in the
// host's list, or the mouse when there is no touch, read afresh at every use.
//
// Its object needs a RectTransform covering the screen for the pointer to reach it.
//
// The settings and the events are fields (by the names below): content sets the settings and
// binds the events to component methods, which run before the listeners code adds.
#pragma once

#include "host/core/behaviour.h"
#include "host/core/content_event.h"
#include "host/core/math.h"
#include "host/ui/pointer_events.h"
#include "input/swipe_direction.h"

namespace duorun {

// Listeners take a position or a movement.
using InputEvent = ContentEvent<Vector2>;
// Listeners take a position and the swipe's direction.
using InputSwipeEvent = ContentEvent<Vector2, SwipeDirection>;

class InputPanel : public Behaviour, public IPointerDownHandler, public IPointerUpHandler {
public:
    // Raise OnInputMove every frame while a pointer is down.
    bool riseOnInputMoveEvent = true;
    // Raise OnInputMovePosition every frame while a pointer is down.
    bool riseOnInputMovePositionEvent = true;
    // Look for a swipe every frame while a pointer is down.
    bool riseCheckForSwipesEvent = true;
    // Swipe threshold, in inches.
    float swipeDistance = 0.1f;

    // Release without a swipe; screen pixels.
    InputEvent OnTap;
    // Pointer down on the panel; inches.
    InputEvent OnInputStart;
    // Pointer up; inches.
    InputEvent OnInputEnd;
    // Movement since the previous frame; inches.
    InputEvent OnInputMove;
    // Current position, every frame; inches.
    InputEvent OnInputMovePosition;
    // A swipe was recognised; screen pixels and direction.
    InputSwipeEvent OnSwipe;
    // Release after a swipe that still stands; screen pixels.
    InputEvent OnSwipeCompleteWithPointerUp;

    // Where the current press began; inches.
    Vector2 startingInputPosition{0, 0};
    // Position at the last frame update; inches.
    Vector2 previousInputPosition{0, 0};
    // A pointer is down on the panel.
    bool isInputActive = false;
    // The current press has already produced its swipe.
    bool isSwipeDetected = false;

    // The current press's first and last tracked positions in pixels: the swipe's offset is
    // their difference over the density, so its length does not depend on where it is made.
    Vector2 startingScreenPosition_{0, 0};
    Vector2 previousScreenPosition_{0, 0};

    // The current position in pixels, and in inches.
    static Vector2 CurrentScreenPosition();
    static Vector2 CurrentInchPosition();
    // The current press's offset from where it began, in inches.
    Vector2 SwipeOffset() const;

    void OnPointerDown(const PointerEventData& eventData) override;
    void OnPointerUp(const PointerEventData& eventData) override;

    // The settings and events above; the state of the current press is not a field.
    void Reflect(Fields& fields) override;

protected:
    void OnUpdate() override;

private:
    void CheckForSwipes();
};

}  // namespace duorun
