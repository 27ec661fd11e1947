// CameraUpdateMethod: the moment of the frame at which the camera target follows.
#pragma once

#include <array>
#include <cstdint>

#include "host/core/reflect.h"

namespace duorun {

enum class CameraUpdateMethod : std::int32_t {
    // every frame, after all per-frame updates
    AfterAllUpdates = 0,
    // every physics step
    EveryPhysicsStep = 1,
    // every frame, with the ordinary per-frame updates
    EveryFrame = 2,
};

constexpr auto EnumNames(CameraUpdateMethod) {
    return std::to_array<EnumEntry<CameraUpdateMethod>>(
        {{"AfterAllUpdates", CameraUpdateMethod::AfterAllUpdates},
         {"EveryPhysicsStep", CameraUpdateMethod::EveryPhysicsStep},
         {"EveryFrame", CameraUpdateMethod::EveryFrame}});
}

}  // namespace duorun
