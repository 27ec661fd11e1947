// RangeInt: an integer range whose draw excludes the upper bound.
#pragma once

#include "assistance/range.h"

namespace duorun {

class RangeInt : public Range<int> {
public:
    using Range<int>::Range;

    // An integer from [Min, Max); Min when the range is empty.
    int GetRandom() const override;
};

}  // namespace duorun
