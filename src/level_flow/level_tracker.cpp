#include "level_flow/level_tracker.h"

#include "host/core/log.h"
#include "host/core/math.h"
#include "host/core/world.h"

namespace duorun {

void LevelTracker::SetLevel(int value) {
    if (value < 1) return;
    // A win at the last level plays it again: a number past it would be taken back at the next
    // start.
    level = value > MAX_LEVEL ? MAX_LEVEL : value;
    World::Current()->Prefs().SetInt(LEVEL_KEY, level);
    OnLevelChange.Raise();
}

void LevelTracker::SetProgress(float value) {
    progress = math::Clamp01(value);
    OnProgressChange.Raise();
}

void LevelTracker::Initialize() {
    World& world = *World::Current();
    const int stored = world.Prefs().GetInt(LEVEL_KEY, DEFAULT_LEVEL);
    // A stored number out of range would leave the player stuck or in a level that is none.
    level = stored < 1 ? 1 : stored > MAX_LEVEL ? MAX_LEVEL : stored;
    if (level != stored)
        world.GetLog().Warning("the stored level " + std::to_string(stored) +
                               " is out of range; starting from level " + std::to_string(level));
}

}  // namespace duorun
