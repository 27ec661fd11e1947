// TransformScaleShifter: grows its object's local scale by a random amount once. With
// uniformScaling the amount is one point on the segment from Min to Max, which is uniform
// only when Min and Max each have equal components.
#pragma once

#include <string_view>

#include "assistance/transform_shifter.h"

namespace duorun {

class TransformScaleShifter : public TransformShifter {
public:
    RangeVector3 range;
    bool uniformScaling = true;

    void Shift() override;

    void Reflect(Fields& fields) override;
};

}  // namespace duorun
