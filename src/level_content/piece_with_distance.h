// PieceWithDistance: one candidate of one selection step.
#pragma once

#include <cstdint>

#include "host/core/ref.h"

namespace duorun {

class GameObject;

struct PieceWithDistance {
    Ref<GameObject> Template;
    // position of the candidate in that step's candidate list, from 0
    std::int32_t Index = 0;
    // numbers since the candidate was last chosen / 0 when it was never chosen
    std::int32_t Distance = 0;
};

}  // namespace duorun
