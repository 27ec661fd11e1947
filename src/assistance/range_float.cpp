/*
 * Draws come from the current world's generator and abort when no world is current; clamping uses
 * no randomness.
 */
#include "assistance/range_float.h"

#include "assistance/shared_random.h"

namespace duorun {

float RangeFloat::GetRandom() const {
    return SharedRandom().Range(Min, Max);
}

float RangeFloat::Clamp(float value) const {
    if (value < Min) return Min;
    if (value > Max) return Max;
    return value;
}

}  // namespace duorun
