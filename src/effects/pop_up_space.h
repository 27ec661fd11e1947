// PopUpSpace: where a pop-up or reward icon is placed: over a world point that the main camera
// projects to the screen, or at a position on the screen itself.
#pragma once

#include <array>
#include <cstdint>

#include "host/core/reflect.h"

namespace duorun {

enum class PopUpSpace : std::int32_t {
    World = 0,
    Screen = 1,
};

constexpr auto EnumNames(PopUpSpace) {
    return std::to_array<EnumEntry<PopUpSpace>>(
        {{"World", PopUpSpace::World}, {"Screen", PopUpSpace::Screen}});
}

}  // namespace duorun
