// Space: the axes a rotation is applied about.
//
// Stand-in until the engine layer offers this choice itself; then this file goes and its
// users take the engine's.
#pragma once

#include <array>
#include <cstdint>

#include "host/reflect.h"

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
