/*
 * Follows a press from pointer down, through the frame updates, to pointer up, and turns it into
 * events. Down records the start and clears the swipe flag, updates refresh the last position and
 * look for a swipe, and up chooses between a completed swipe and a tap. The flag limits a press to
 * one swipe and rules out a tap after it.
 */
#include "input/input_panel.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "host/content/type_registry.h"
#include "host/core/reflect.h"
#include "host/ui/screen_input.h"

namespace duorun {

Vector2 InputPanel::CurrentScreenPosition() {
    if (Input::TouchCount() > 0) return Input::GetTouch(0).position;
    return Input::MousePosition();
}

Vector2 InputPanel::CurrentInchPosition() {
    return CurrentScreenPosition() / Screen::EffectiveDpi();
}

Vector2 InputPanel::SwipeOffset() const {
    // In inches, as previousInputPosition - startingInputPosition, but without the rounding
    // of two large positions: the pixels are subtracted first.
    return (previousScreenPosition_ - startingScreenPosition_) / Screen::EffectiveDpi();
}

void InputPanel::Reflect(Fields& f) {
    Behaviour::Reflect(f);
    f("riseOnInputMoveEvent", riseOnInputMoveEvent);
    f("riseOnInputMovePositionEvent", riseOnInputMovePositionEvent);
    f("riseCheckForSwipesEvent", riseCheckForSwipesEvent);
    f("swipeDistance", swipeDistance);
    f("OnTap", OnTap);
    f("OnInputStart", OnInputStart);
    f("OnInputEnd", OnInputEnd);
    f("OnInputMove", OnInputMove);
    f("OnInputMovePosition", OnInputMovePosition);
    f("OnSwipe", OnSwipe);
    f("OnSwipeCompleteWithPointerUp", OnSwipeCompleteWithPointerUp);
}

void InputPanel::OnPointerDown(const PointerEventData&) {
    // Raised before the press state is reset, so listeners still see the previous press's start
    // and swipe flag.
    OnInputStart.Raise(CurrentInchPosition());
    isInputActive = true;
    startingInputPosition = CurrentInchPosition();
    previousInputPosition = startingInputPosition;
    startingScreenPosition_ = CurrentScreenPosition();
    previousScreenPosition_ = startingScreenPosition_;
    isSwipeDetected = false;
}

void InputPanel::OnUpdate() {
    if (!isInputActive) return;
    const Vector2 position = CurrentInchPosition();
    const Vector2 movement = position - previousInputPosition;
    previousInputPosition = position;
    // Must come before CheckForSwipes, since SwipeOffset measures up to this position.
    previousScreenPosition_ = CurrentScreenPosition();
    if (riseOnInputMoveEvent) OnInputMove.Raise(movement);
    if (riseOnInputMovePositionEvent) OnInputMovePosition.Raise(position);
    if (riseCheckForSwipesEvent) CheckForSwipes();
}

void InputPanel::CheckForSwipes() {
    if (isSwipeDetected) return;
    const Vector2 d = SwipeOffset();
    // Written as a negated test so that a NaN length also counts as no swipe.
    if (!(glm::length(d) > swipeDistance)) return;
    isSwipeDetected = true;
    SwipeDirection direction = SwipeDirection::Undefined;
    // The longer axis decides, with ties going to horizontal. The length test covers both axes
    // together, so a diagonal of 0.08 by 0.08 inches, about 0.113 long, passes a threshold of 0.1
    // and is reported as Undefined.
    if (std::abs(d.x) >= std::abs(d.y)) {
        if (d.x >= swipeDistance) {
            direction = SwipeDirection::Right;
        } else if (d.x < -swipeDistance) {
            direction = SwipeDirection::Left;
        }
    } else {
        if (d.y >= swipeDistance) {
            direction = SwipeDirection::Up;
        } else if (d.y < -swipeDistance) {
            direction = SwipeDirection::Down;
        }
    }
    OnSwipe.Raise(CurrentScreenPosition(), direction);
}

void InputPanel::OnPointerUp(const PointerEventData&) {
    isInputActive = false;
    OnInputEnd.Raise(CurrentInchPosition());
    if (isSwipeDetected) {
        // Measured to the last frame update, not to the release point. A press dragged back to
        // within the threshold raises neither this event nor a tap.
        if (glm::length(SwipeOffset()) > swipeDistance)
            OnSwipeCompleteWithPointerUp.Raise(CurrentScreenPosition());
        return;
    }
    OnTap.Raise(CurrentScreenPosition());
}

DUORUN_REGISTER_COMPONENT(InputPanel)

}  // namespace duorun
