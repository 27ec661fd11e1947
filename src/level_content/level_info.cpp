/*
 * Exposes an instance's level number to reflection and supplies the current level to callers that
 * name none, even without a level manager.
 */
#include "level_content/level_info.h"

#include "host/content/type_registry.h"
#include "host/core/reflect.h"
#include "level_flow/level_manager.h"
#include "level_flow/level_tracker.h"

namespace duorun {

void LevelInfo::Reflect(Fields& f) {
    f("Level", level_);
}

std::int32_t LevelInfo::CurrentLevel() {
    if (LevelManager* manager = LevelManager::Instance()) return manager->Level();
    return LevelTracker::DEFAULT_LEVEL;
}

DUORUN_REGISTER_COMPONENT(LevelInfo)

}  // namespace duorun
