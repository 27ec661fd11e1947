#include "assistance/range_vector3.h"

#include "assistance/shared_random.h"

namespace duorun {

Vector3 RangeVector3::GetRandom() const {
    // One statement per draw: the order of the draws is what makes a seed repeat.
    Random& random = SharedRandom();
    const float x = random.Range(Min.x, Max.x);
    const float y = random.Range(Min.y, Max.y);
    const float z = random.Range(Min.z, Max.z);
    return {x, y, z};
}

Vector3 RangeVector3::GetRandomPointOnLine() const {
    const float t = math::Clamp01(SharedRandom().Range(0.0f, 1.0f));
    return Min + (Max - Min) * t;
}

}  // namespace duorun
