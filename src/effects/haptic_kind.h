// HapticKind: the kind of a haptic pulse; the values go to the haptics device unchanged.
#pragma once

#include <cstdint>

namespace duorun {

enum class HapticKind : std::int32_t {
    Selection = 0,
    Success = 1,
    Warning = 2,
    Failure = 3,
    LightImpact = 4,
    MediumImpact = 5,
    HeavyImpact = 6,
};

}  // namespace duorun
