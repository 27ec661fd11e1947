// SpecialPiece: a special template that is a candidate at a fixed number and then every
// Repeat numbers; used by the level selector (numbers are levels) and the piece selector
// (numbers are pieces).
#pragma once

#include <cstdint>
#include <cstdlib>

#include "host/core/ref.h"

namespace duorun {

class Fields;
class GameObject;

struct SpecialPiece {
    // the special template / absent when not set
    Ref<GameObject> Template;
    // first number at which it is a candidate; numbers start at 1
    std::int32_t From = 0;
    // period after From; 0 means only at From, a negative period acts as its absolute value
    std::int32_t Repeat = 0;

    // Whether this special is a candidate at number `k`.
    bool Matches(std::int32_t k) const {
        if (k < From) return false;
        const std::int64_t period = std::llabs(static_cast<std::int64_t>(Repeat));
        if (period == 0) return k == From;
        return (static_cast<std::int64_t>(k) - From) % period == 0;
    }

    void Reflect(Fields& fields);
};

}  // namespace duorun
