// ColorPartType: the colour of a body half and of an obstacle.
#pragma once

#include <cstdint>

namespace duorun {

enum class ColorPartType : std::int32_t {
    Green = 0,
    Yellow = 1,
};

}  // namespace duorun
