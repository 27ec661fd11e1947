// RangeVector<TVector>: a box between two corner vectors. GetRandom draws a point in the box
// (each component on its own); GetRandomPointOnLine draws one point on the segment from Min
// to Max.
#pragma once

#include "assistance/range.h"

namespace duorun {

template <class TVector>
class RangeVector : public Range<TVector> {
public:
    using Range<TVector>::Range;

    virtual TVector GetRandomPointOnLine() const = 0;
};

}  // namespace duorun
