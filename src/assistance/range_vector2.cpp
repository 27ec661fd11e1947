#include "assistance/range_vector2.h"

#include "assistance/shared_random.h"

namespace duorun {

Vector2 RangeVector2::GetRandom() const {
    // One statement per draw: the order of the draws is what makes a seed repeat.
    Random& random = SharedRandom();
    const float x = random.Range(Min.x, Max.x);
    const float y = random.Range(Min.y, Max.y);
    return {x, y};
}

Vector2 RangeVector2::GetRandomPointOnLine() const {
    const float t = math::Clamp01(SharedRandom().Range(0.0f, 1.0f));
    return Min + (Max - Min) * t;
}

}  // namespace duorun
