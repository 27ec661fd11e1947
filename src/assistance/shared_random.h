// The shared random generator of the current world, which every draw of the value types
// uses.
#pragma once

#include <cstdio>
#include <cstdlib>

#include "host/core/random.h"
#include "host/core/world.h"

namespace duorun {

inline Random& SharedRandom() {
    World* world = World::Current();
    if (!world) {
        std::fputs("duorun: a random draw was made with no world current\n", stderr);
        std::abort();
    }
    return world->GetRandom();
}

}  // namespace duorun
