// BuildInfo: what kind of build the program is. Kept once per world, so that a test can play a
// debug build's behaviour in any build:
//
//   world.Get<BuildInfo>().isDebugBuild = false;
#pragma once

#include "host/core/world.h"

namespace duorun {

struct BuildInfo {
#ifdef NDEBUG
    static constexpr bool kDebugBuild = false;
#else
    static constexpr bool kDebugBuild = true;
#endif

    // Whether development-only features act (debug buttons and the like).
    bool isDebugBuild = kDebugBuild;

    // The current world's flag / the build's own when no world is current.
    static bool IsDebugBuild() {
        World* world = World::Current();
        return world ? world->Get<BuildInfo>().isDebugBuild : kDebugBuild;
    }
};

}  // namespace duorun
