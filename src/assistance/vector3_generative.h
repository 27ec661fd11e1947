// Vector3Generative: a 3D vector that is a constant or drawn component by component between
// ConstantMin and ConstantMax (x, then y, then z, each a float draw).
#pragma once

#include "assistance/generative_value.h"
#include "assistance/range_vector3.h"
#include "host/core/math.h"

namespace duorun {

class Vector3Generative
    : public GenerativeValue<Vector3, RangeVector3, GenerativeFieldOrder::ModeFirst> {
public:
    using GenerativeValue::GenerativeValue;
};

}  // namespace duorun
