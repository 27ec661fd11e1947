// PointerInput: turns what a platform reports about the mouse and touch fingers into the
// engine's InputState (host/ui/screen_input.h), the same state the headless bot writes, so
// every drag, tap and button press takes the path the tests take.
//
// Platforms report positions in window pixels from the top-left corner; InputState counts from
// the bottom-left, so y is flipped against the screen height. The mouse stays the mouse (the UI
// event system treats its primary button as one more pointer); fingers become touches whose ids
// are the smallest ones free when the finger goes down, as phones number them, whatever large
// ids the platform uses.
#pragma once

#include <cstdint>
#include <vector>

#include "host/core/math.h"

namespace duorun {
class InputState;
class World;
}  // namespace duorun

namespace duorun::front {

class PointerInput {
public:
    explicit PointerInput(World& world);

    // The drawable size in pixels and the density; the UI lays out against it. Resizes through
    // ResizeScreen (screen_resize.h), so the screens are laid out anew at once, before any
    // later pointer position is flipped against the new height. The window and the page both
    // report their size here, before the game's first frame and on every change.
    void SetScreen(int width, int height, float dpi);

    // ---- the mouse, in window pixels from the top-left corner
    void MouseMove(float x, float y);
    // Button 0 is the primary (left) button.
    void MouseButton(int button, bool down, float x, float y);

    // ---- touch fingers, in window pixels from the top-left corner
    void FingerDown(std::int64_t finger, float x, float y);
    void FingerMove(std::int64_t finger, float x, float y);
    void FingerUp(std::int64_t finger, float x, float y);
    // The platform took every finger away (the window lost focus).
    void CancelFingers();

private:
    Vector2 ToScreen(float x, float y) const;
    // The touch id of a platform finger / -1 when it is not down.
    int TouchId(std::int64_t finger) const;

    World& world_;
    InputState& state_;
    // platform finger id for each touch id in use
    struct Finger {
        std::int64_t platformId;
        int touchId;
    };
    std::vector<Finger> fingers_;
};

}  // namespace duorun::front
