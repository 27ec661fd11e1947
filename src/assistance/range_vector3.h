// RangeVector3: a range of 3D vectors.
#pragma once

#include "assistance/range_vector.h"
#include "host/core/math.h"

namespace duorun {

class RangeVector3 : public RangeVector<Vector3> {
public:
    using RangeVector<Vector3>::RangeVector;

    // x, then y, then z, each from the interval between the components of Min and Max.
    Vector3 GetRandom() const override;
    // Min + (Max - Min) * t, with one t from [0, 1] for all three components.
    Vector3 GetRandomPointOnLine() const override;
};

}  // namespace duorun
