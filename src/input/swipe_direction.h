// SwipeDirection: the direction of a recognised swipe.
#pragma once

#include <array>
#include <cstdint>

#include "host/core/reflect.h"

namespace duorun {

// Explicit numbers keep each value unchanged if the enumerators are reordered, and a
// value-initialised direction is Undefined.
enum class SwipeDirection : std::int32_t {
    Undefined = 0,
    Left = 1,
    Right = 2,
    Up = 3,
    Down = 4,
};

// Pairs names with values for reflection; the argument only selects the enum type. A new direction
// needs an entry here and a case in ToString.
constexpr auto EnumNames(SwipeDirection) {
    return std::to_array<EnumEntry<SwipeDirection>>({{"Undefined", SwipeDirection::Undefined},
                                                     {"Left", SwipeDirection::Left},
                                                     {"Right", SwipeDirection::Right},
                                                     {"Up", SwipeDirection::Up},
                                                     {"Down", SwipeDirection::Down}});
}

const char* ToString(SwipeDirection direction);

}  // namespace duorun
