/*
 * Hands pointer events to the InputState of the world given at construction, with y flipped and
 * finger ids replaced by small touch ids. A finger stays in fingers_ from FingerDown until
 * FingerUp or CancelFingers, and moves or ups of a finger not listed there are dropped.
 */
#include "front/pointer_input.h"

#include <algorithm>

#include "front/screen_resize.h"
#include "host/core/world.h"
#include "host/ui/screen_input.h"

namespace duorun::front {

PointerInput::PointerInput(World& world) : world_(world), state_(world.Get<InputState>()) {}

void PointerInput::SetScreen(int width, int height, float dpi) {
    ResizeScreen(world_, width, height, dpi);
}

Vector2 PointerInput::ToScreen(float x, float y) const {
    // With a height of 600, y 100 becomes 500.
    return {x, static_cast<float>(state_.ScreenHeight()) - y};
}

void PointerInput::MouseMove(float x, float y) {
    state_.SetMousePosition(ToScreen(x, y));
}

void PointerInput::MouseButton(int button, bool down, float x, float y) {
    // The position goes first, so that the button changes where the event happened even if no
    // MouseMove came before it.
    state_.SetMousePosition(ToScreen(x, y));
    state_.SetMouseButton(button, down);
}

int PointerInput::TouchId(std::int64_t finger) const {
    for (const Finger& f : fingers_)
        if (f.platformId == finger) return f.touchId;
    return -1;
}

void PointerInput::FingerDown(std::int64_t finger, float x, float y) {
    int id = TouchId(finger);
    if (id < 0) {
        id = 0;
        // Tries ids from 0 up: with 0 and 2 in use, the new finger gets 1.
        while (std::any_of(fingers_.begin(), fingers_.end(),
                           [id](const Finger& f) { return f.touchId == id; }))
            ++id;
        fingers_.push_back({finger, id});
    }
    state_.BeginTouch(id, ToScreen(x, y));
}

void PointerInput::FingerMove(std::int64_t finger, float x, float y) {
    const int id = TouchId(finger);
    if (id >= 0) state_.MoveTouch(id, ToScreen(x, y));
}

void PointerInput::FingerUp(std::int64_t finger, float x, float y) {
    const int id = TouchId(finger);
    if (id < 0) return;
    state_.EndTouch(id, ToScreen(x, y));
    // Dropping the entry frees the touch id for the next finger.
    std::erase_if(fingers_, [finger](const Finger& f) { return f.platformId == finger; });
}

void PointerInput::CancelFingers() {
    for (const Finger& f : fingers_) state_.CancelTouch(f.touchId);
    fingers_.clear();
}

}  // namespace duorun::front
