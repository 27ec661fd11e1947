// CameraImpulseType: the strength of a camera shake.
#pragma once

#include <cstdint>

namespace duorun {

enum class CameraImpulseType : std::int32_t {
    Light = 0,
    Medium = 1,
    Heavy = 2,
};

}  // namespace duorun
