#include "level_flow/level_tracker.h"

#include "host/core/math.h"
#include "host/core/world.h"

namespace duorun {

void LevelTracker::SetLevel(int value) {
    if (value < 1) return;
    level = value;
    World::Current()->Prefs().SetInt(LEVEL_KEY, value);
    OnLevelChange.Raise();
}

void LevelTracker::SetProgress(float value) {
    progress = math::Clamp01(value);
    OnProgressChange.Raise();
}

void LevelTracker::Initialize() {
    level = World::Current()->Prefs().GetInt(LEVEL_KEY, DEFAULT_LEVEL);
}

}  // namespace duorun
