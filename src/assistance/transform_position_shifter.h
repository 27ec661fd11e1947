// TransformPositionShifter: moves its object by a random offset once.
#pragma once

#include <string_view>

#include "assistance/transform_shifter.h"

namespace duorun {

class TransformPositionShifter : public TransformShifter {
public:
    RangeVector3 range;
    // Offset relative to the parent (true) or in world space.
    bool local = true;

    void Shift() override;

    void Reflect(Fields& fields) override;
};

}  // namespace duorun
