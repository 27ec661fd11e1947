// RangeFloat: a float range whose draw includes both bounds.
#pragma once

#include "assistance/range.h"

namespace duorun {

class RangeFloat : public Range<float> {
public:
    using Range<float>::Range;

    // A float from [Min, Max].
    float GetRandom() const override;
    // Min below the range, Max above it, else the value itself.
    float Clamp(float value) const;
};

}  // namespace duorun
