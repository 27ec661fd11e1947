// Reads of the current world's clock for the timing utilities, and the margin they share
// with the routine waits.
#pragma once

#include "host/core/world.h"

namespace duorun {

// Frame times are floats summed into doubles, so a moment that is due within this margin
// counts as reached: a 0.1 s interval at 60 frames per second ends on the 6th frame.
inline constexpr double kGameClockTolerance = 1e-5;

// Scaled seconds since the current world started / 0 when no world is current.
inline double GameClockTime() {
    const World* world = World::Current();
    return world ? world->GetTime().TimeSinceStart() : 0.0;
}

}  // namespace duorun
