// TransformPRSShifter: position, rotation and scale shifted once, in that order.
#pragma once

#include <string_view>

#include "assistance/transform_shifter.h"

namespace duorun {

class TransformPRSShifter : public TransformShifter {
public:
    RangeVector3 positionRange;
    // Euler angles in degrees.
    RangeVector3 rotationRange;
    RangeVector3 localScaleRange;
    // Position offset relative to the parent (true) or in world space.
    bool local = true;
    Space space = Space::Self;
    bool uniformScaling = true;

    void Shift() override;

    void Reflect(Fields& fields) override;
};

}  // namespace duorun
