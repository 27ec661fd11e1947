// The lists of enabled behaviours the world walks.
#pragma once

#include <cstdint>

namespace duorun {

// All enabled behaviours, and one list for each frame hook with the behaviours whose hook is
// not known to be empty.
enum BehaviourListKind : std::uint8_t {
    kEnabledBehaviours,
    kPhysicsStepHooks,
    kUpdateHooks,
    kLateUpdateHooks,
    kBehaviourListCount
};

}  // namespace duorun
