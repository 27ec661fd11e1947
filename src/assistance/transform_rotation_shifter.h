// TransformRotationShifter: turns its object by random Euler angles once.
#pragma once

#include <string_view>

#include "assistance/transform_shifter.h"

namespace duorun {

class TransformRotationShifter : public TransformShifter {
public:
    // Euler angles in degrees.
    RangeVector3 range;
    Space space = Space::Self;

    void Shift() override;

    void Reflect(Fields& fields) override;
};

}  // namespace duorun
