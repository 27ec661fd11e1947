// The world's shared random generator: xorshift128 seeded through splitmix32, with a
// state that can be read and restored as a value, so selectors can swap in their own
// sequence for the length of one selection.
#pragma once

#include <array>
#include <cstdint>

#include "host/core/math.h"

namespace duorun {

class Random {
public:
    struct State {
        std::array<std::uint32_t, 4> s{};
        friend bool operator==(const State&, const State&) = default;
    };

    Random() { InitState(0); }

    void InitState(std::int32_t seed);
    State GetState() const { return state_; }
    void SetState(const State& state);

    // The next raw 32-bit draw.
    std::uint32_t NextUInt();
    // A float in [0, 1], both bounds included.
    float Value();
    // A float in [min, max], both bounds included (the bounds may come in either order).
    float Range(float min, float max);
    // An integer in [min, max); min when the range is empty. With max < min the draw
    // falls in (max, min].
    int Range(int min, int max);
    // A point inside (or on) the unit circle.
    Vector2 InsideUnitCircle();
    // A point inside (or on) the unit sphere.
    Vector3 InsideUnitSphere();

private:
    State state_;
};

}  // namespace duorun
