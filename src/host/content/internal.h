// Helpers shared by the content, instantiation and scene-loading code. Not for game code.
#pragma once

#include "host/core/world.h"

namespace duorun::content_internal {

// Makes a world current for the duration of a call: objects register in the current world.
class CurrentWorldScope {
public:
    explicit CurrentWorldScope(World& world) : previous_(World::Current()) { world.MakeCurrent(); }
    ~CurrentWorldScope() {
        if (previous_) previous_->MakeCurrent();
    }
    CurrentWorldScope(const CurrentWorldScope&) = delete;
    CurrentWorldScope& operator=(const CurrentWorldScope&) = delete;

private:
    World* previous_;
};

}  // namespace duorun::content_internal
