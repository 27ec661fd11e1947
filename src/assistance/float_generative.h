// FloatGenerative: a float that is a constant or drawn from [ConstantMin, ConstantMax].
#pragma once

#include "assistance/generative_value.h"
#include "assistance/range_float.h"

namespace duorun {

class FloatGenerative
    : public GenerativeValue<float, RangeFloat, GenerativeFieldOrder::ValueFirst> {
public:
    using GenerativeValue::GenerativeValue;
};

}  // namespace duorun
