// Space: the axes a rotation is applied about.
//
// Stand-in until the engine layer offers this choice itself; then this file goes and its
// users take the engine's.
#pragma once

#include <cstdint>

namespace duorun {

enum class Space : std::int32_t {
    // the world's axes
    World = 0,
    // the object's own axes
    Self = 1,
};

}  // namespace duorun
