// Driving pointer input from a test as a finger would: the world's InputState is written before
// a frame and the UI event system turns it into pointer and drag events in that frame.
//
//   duorun::testing::Finger finger(world);
//   finger.Tap({540, 300});                       // down, a frame, up, a frame
//   ASSERT_TRUE(duorun::testing::TapElement(world, *continueButton));
#pragma once

#include "host/core/math.h"

namespace duorun {
class World;
class GameObject;
}  // namespace duorun

namespace duorun::testing {

class Finger {
public:
    // A finger with the host's id `id` on the current screen of `world`.
    explicit Finger(World& world, int id = 0) : world_(world), id_(id) {}

    // Puts the finger down / moves it / lifts it; the frame that follows sees it.
    void Down(Vector2 position);
    void Move(Vector2 position);
    void Up();
    // Down, one frame, up, one frame: a press and a click where it lands.
    void Tap(Vector2 position, float frame = 1.0f / 60.0f);
    // Down at `from`, then `frames` frames moving in equal steps to `to`, then up and a frame.
    void Drag(Vector2 from, Vector2 to, int frames, float frame = 1.0f / 60.0f);

    bool IsDown() const { return down_; }
    Vector2 Position() const { return position_; }

private:
    World& world_;
    int id_;
    bool down_ = false;
    Vector2 position_{0, 0};
};

// The centre of an object's RectTransform on the screen / false when it has none.
bool ScreenCenter(const GameObject& object, Vector2& center);
// Taps the centre of `object`'s rectangle with a finger of its own, when the UI event system
// would hit `object` (or an object under it) there: false, and nothing tapped, when it would not
// (hidden, covered, not a raycast target).
bool TapElement(World& world, const GameObject& object, int fingerId = 9);

}  // namespace duorun::testing
