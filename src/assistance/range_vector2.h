// RangeVector2: a range of 2D vectors.
#pragma once

#include "assistance/range_vector.h"
#include "host/core/math.h"

namespace duorun {

class RangeVector2 : public RangeVector<Vector2> {
public:
    using RangeVector<Vector2>::RangeVector;

    // x from [Min.x, Max.x], then y from [Min.y, Max.y].
    Vector2 GetRandom() const override;
    // Min + (Max - Min) * t, with one t from [0, 1].
    Vector2 GetRandomPointOnLine() const override;
};

}  // namespace duorun
