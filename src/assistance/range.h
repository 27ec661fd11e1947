// Range<TValue>: a minimum and a maximum that designers set, with a random draw between them.
// The bounds are not checked: a minimum above the maximum goes to the draw as it is.
#pragma once

#include "host/core/reflect.h"

namespace duorun {

template <class TValue>
class Range {
public:
    TValue Min{};
    TValue Max{};

    Range() = default;
    Range(TValue min, TValue max) : Min(min), Max(max) {}
    virtual ~Range() = default;

    // A draw from the world's shared generator.
    virtual TValue GetRandom() const = 0;

    void Reflect(Fields& f) {
        f("Min", Min);
        f("Max", Max);
    }
};

}  // namespace duorun
