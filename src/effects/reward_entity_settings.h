// RewardEntitySettings: the random ranges of a reward icon's flight. A new value is drawn from
// each range for every icon and every use.
#pragma once

#include <string_view>

#include "assistance/range_float.h"
#include "host/core/asset.h"

namespace duorun {

class RewardEntitySettings : public Asset {
public:
    // Scatter radius around the spawn point, in the target rectangle's units.
    RangeFloat BurstRadiusMultiplier;
    // Seconds of the scatter move.
    RangeFloat TimeToScatterPoint;
    // Seconds of the flight from the scatter point to the target.
    RangeFloat TimeToFinalPoint;
    // Seconds between arrival at the target and the icon's destruction.
    float DisableAfterSeconds = 2.0f;

    void Reflect(Fields& fields) override;
};

}  // namespace duorun
