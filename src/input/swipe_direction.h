// SwipeDirection: the direction of a recognised swipe.
#pragma once

#include <cstdint>

namespace duorun {

enum class SwipeDirection : std::int32_t {
    Undefined = 0,
    Left = 1,
    Right = 2,
    Up = 3,
    Down = 4,
};

const char* ToString(SwipeDirection direction);

}  // namespace duorun
