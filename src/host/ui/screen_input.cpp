/*
 * Keeps the screen size, touches and mouse buttons that the host writes between frames, and lets
 * game code read them through static calls that look up the current world's state. Host writes
 * accumulate in one touch list and in per-button held and edge flags. A hook registered by the
 * constructor then ages them at the end of the frame, so writes must come before the frame that
 * should see them.
 */
#include "host/ui/screen_input.h"

#include <algorithm>
#include <cmath>

#include "host/core/world.h"

namespace duorun {
namespace {

const char kEndFrameHook = 0;

InputState* CurrentInput() {
    World* world = World::Current();
    return world ? &world->Get<InputState>() : nullptr;
}

}  // namespace

InputState::InputState(World& world) {
    // The callback captures the world and fetches the state anew at each frame end, so it holds no
    // pointer to this object.
    world.AddFrameHook(FramePhase::FrameEnd, &kEndFrameHook,
                       [&world] { world.Get<InputState>().EndFrame(); });
}

void InputState::SetScreen(int width, int height, float dpi) {
    SetScreenSize(width, height);
    dpi_ = dpi;
}

void InputState::SetScreenSize(int width, int height) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
}

float InputState::EffectiveDpi() const {
    // NaN already fails the comparison; isfinite is there to reject infinity.
    return (dpi_ > 0.0f && std::isfinite(dpi_)) ? dpi_ : kFallbackDpi;
}

// Finished touches are skipped, so one id can appear twice in the list, ended and begun again. The
// pointer goes into the vector and is invalid once a touch is added or erased.
Touch* InputState::FindTouch(int fingerId) {
    for (Touch& t : touches_)
        if (t.fingerId == fingerId && t.phase != TouchPhase::Ended &&
            t.phase != TouchPhase::Canceled)
            return &t;
    return nullptr;
}

void InputState::BeginTouch(int fingerId, Vector2 position) {
    // BeginTouch and MoveTouch call each other, but on opposite results of FindTouch, so the calls
    // end after one hop.
    if (FindTouch(fingerId)) {
        MoveTouch(fingerId, position);
        return;
    }
    touches_.push_back({fingerId, position, {0, 0}, TouchPhase::Began});
}

void InputState::MoveTouch(int fingerId, Vector2 position) {
    Touch* t = FindTouch(fingerId);
    if (!t) {
        BeginTouch(fingerId, position);
        return;
    }
    // The delta must be taken before the position is overwritten. Moves from x 540 to 560 to 555
    // in one frame add 20 and -5, leaving 15.
    t->deltaPosition += position - t->position;
    t->position = position;
    if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
}

void InputState::EndTouch(int fingerId) {
    if (Touch* t = FindTouch(fingerId)) t->phase = TouchPhase::Ended;
}

void InputState::EndTouch(int fingerId, Vector2 position) {
    Touch* t = FindTouch(fingerId);
    if (!t) return;
    t->deltaPosition += position - t->position;
    t->position = position;
    t->phase = TouchPhase::Ended;
}

void InputState::CancelTouch(int fingerId) {
    if (Touch* t = FindTouch(fingerId)) t->phase = TouchPhase::Canceled;
}

void InputState::SetMouseButton(int button, bool held) {
    if (button < 0 || button >= kMouseButtons) return;
    const auto b = static_cast<std::size_t>(button);
    // Only a change of state makes an edge, so repeating held = true neither presses again nor
    // moves the press position. Set the mouse position before the button, since it is copied here.
    if (held && !buttons_[b]) {
        pressed_[b] = true;
        pressPositions_[b] = mousePosition_;
    }
    if (!held && buttons_[b]) released_[b] = true;
    // Stored last, because both tests above compare against the previous state.
    buttons_[b] = held;
}

Vector2 InputState::MousePressPosition(int button) const {
    if (button < 0 || button >= kMouseButtons) return {0, 0};
    return pressPositions_[static_cast<std::size_t>(button)];
}

bool InputState::MouseButton(int button) const {
    return button >= 0 && button < kMouseButtons && buttons_[static_cast<std::size_t>(button)];
}

bool InputState::MouseButtonDown(int button) const {
    return button >= 0 && button < kMouseButtons && pressed_[static_cast<std::size_t>(button)];
}

bool InputState::MouseButtonUp(int button) const {
    return button >= 0 && button < kMouseButtons && released_[static_cast<std::size_t>(button)];
}

void InputState::EndFrame() {
    // Finished touches must go before the loop below, which would otherwise turn them Stationary
    // and keep them.
    std::erase_if(touches_, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {0, 0};
    }
    pressed_ = {};
    released_ = {};
}

// ---- Screen and Input --------------------------------------------------------------------

int Screen::Width() {
    const InputState* s = CurrentInput();
    return s ? s->ScreenWidth() : 1;
}

int Screen::Height() {
    const InputState* s = CurrentInput();
    return s ? s->ScreenHeight() : 1;
}

float Screen::Dpi() {
    const InputState* s = CurrentInput();
    return s ? s->ReportedDpi() : 0.0f;
}

float Screen::EffectiveDpi() {
    const InputState* s = CurrentInput();
    return s ? s->EffectiveDpi() : InputState::kFallbackDpi;
}

int Input::TouchCount() {
    const InputState* s = CurrentInput();
    return s ? static_cast<int>(s->Touches().size()) : 0;
}

Touch Input::GetTouch(int index) {
    const InputState* s = CurrentInput();
    // Negative indices are rejected before the cast to an unsigned type.
    if (!s || index < 0 || index >= static_cast<int>(s->Touches().size())) return {};
    return s->Touches()[static_cast<std::size_t>(index)];
}

Vector2 Input::MousePosition() {
    const InputState* s = CurrentInput();
    return s ? s->MousePosition() : Vector2(0, 0);
}

bool Input::GetMouseButton(int button) {
    const InputState* s = CurrentInput();
    return s && s->MouseButton(button);
}

bool Input::GetMouseButtonDown(int button) {
    const InputState* s = CurrentInput();
    return s && s->MouseButtonDown(button);
}

bool Input::GetMouseButtonUp(int button) {
    const InputState* s = CurrentInput();
    return s && s->MouseButtonUp(button);
}

}  // namespace duorun
