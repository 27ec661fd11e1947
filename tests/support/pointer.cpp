/*
 * Turns a test's finger movements into touches in the world's InputState. Down, Move and Up only
 * write the touch and remember its position, while Tap and Drag also step the world, so that the
 * UI sees each state in a frame of its own. TapElement first asks the UI event system what lies at
 * the element's centre and taps only when that belongs to the element.
 */
#include "support/pointer.h"

#include "host/core/game_object.h"
#include "host/core/world.h"
#include "host/ui/event_system.h"
#include "host/ui/rect_transform.h"
#include "host/ui/screen_input.h"

namespace duorun::testing {

void Finger::Down(Vector2 position) {
    world_.Get<InputState>().BeginTouch(id_, position);
    position_ = position;
    down_ = true;
}

void Finger::Move(Vector2 position) {
    world_.Get<InputState>().MoveTouch(id_, position);
    position_ = position;
    down_ = true;
}

// Lifting a finger that is not down does nothing. The touch ends at the last position given to
// Down or Move.
void Finger::Up() {
    if (!down_) return;
    world_.Get<InputState>().EndTouch(id_, position_);
    down_ = false;
}

void Finger::Tap(Vector2 position, float frame) {
    Down(position);
    world_.Step(frame);
    Up();
    world_.Step(frame);
}

void Finger::Drag(Vector2 from, Vector2 to, int frames, float frame) {
    Down(from);
    world_.Step(frame);
    for (int i = 1; i <= frames; ++i) {
        // Runs from 1 / frames to exactly 1, so the last move lands on the end point: 4 frames
        // give 0.25, 0.5, 0.75 and 1. With 0 frames the finger lifts where it went down.
        const float t = static_cast<float>(i) / static_cast<float>(frames);
        Move(from + (to - from) * t);
        world_.Step(frame);
    }
    Up();
    world_.Step(frame);
}

bool ScreenCenter(const GameObject& object, Vector2& center) {
    const RectTransform* rect = object.GetComponent<RectTransform>();
    if (!rect) return false;
    center = rect->ScreenRect().Center();
    return true;
}

bool TapElement(World& world, const GameObject& object, int fingerId) {
    Vector2 at;
    if (!ScreenCenter(object, at)) return false;
    const GameObject* hit = world.Get<UiEventSystem>().Raycast(at);
    // Climbs from the object hit through its parents, so a hit on a child, such as a label in a
    // button, counts as a hit on the element.
    for (; hit; hit = hit->GetTransform().Parent() ? &hit->GetTransform().Parent()->GetGameObject()
                                                   : nullptr)
        if (hit == &object) break;
    if (!hit) return false;
    Finger(world, fingerId).Tap(at);
    return true;
}

}  // namespace duorun::testing
