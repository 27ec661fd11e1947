// DoublePointIntervalComponent: an interval authored on a piece, with its pivot and points set
// in content. The positioners use it instead of searching the piece's children.
#pragma once

#include "host/core/behaviour.h"
#include "level_content/double_point_interval.h"

namespace duorun {

class DoublePointIntervalComponent : public Behaviour {
public:
    // An interval with no pivot; no search runs.
    DoublePointInterval& Interval() { return interval; }
    const DoublePointInterval& Interval() const { return interval; }
    // Authored: its pivot is set. An interval without a pivot counts as not present.
    bool HasInterval() const { return interval.Pivot.WasSet() && interval.Pivot; }

    void Reflect(Fields& fields) override;

private:
    DoublePointInterval interval;
};

// The interval the positioners use for an instance: the authored one of its
// DoublePointIntervalComponent when present, else one built on the instance's own transform.
DoublePointInterval IntervalOf(GameObject& instance);

}  // namespace duorun
