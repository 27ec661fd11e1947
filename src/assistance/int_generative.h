// IntGenerative: an integer that is a constant or drawn from [ConstantMin, ConstantMax).
#pragma once

#include <cstdint>

#include "assistance/generative_value.h"
#include "assistance/range_int.h"

namespace duorun {

class IntGenerative
    : public GenerativeValue<std::int32_t, RangeInt, GenerativeFieldOrder::ModeFirst> {
public:
    using GenerativeValue::GenerativeValue;

    // The value last generated or set, without generating.
    std::int32_t GetValue() const { return *this; }
};

}  // namespace duorun
