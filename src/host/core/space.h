// Space: the axes a rotation or a move is applied about.
#pragma once

#include <array>
#include <cstdint>

#include "host/core/reflect.h"

namespace duorun {

enum class Space : std::int32_t {
    // the world's axes
    World = 0,
    // the object's own axes
    Self = 1,
};

constexpr auto EnumNames(Space) {
    return std::to_array<EnumEntry<Space>>({{"World", Space::World}, {"Self", Space::Self}});
}

}  // namespace duorun
