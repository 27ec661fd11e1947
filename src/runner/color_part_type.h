// ColorPartType: the colour of a body half and of an obstacle.
#pragma once

#include <array>
#include <cstdint>

#include "host/core/reflect.h"

namespace duorun {

enum class ColorPartType : std::int32_t {
    Green = 0,
    Yellow = 1,
};

constexpr auto EnumNames(ColorPartType) {
    return std::to_array<EnumEntry<ColorPartType>>(
        {{"Green", ColorPartType::Green}, {"Yellow", ColorPartType::Yellow}});
}

}  // namespace duorun
