/*
 * Passes template requests to the selector, which reads its lists back from this provider; without
 * a selector the answer is null.
 */
#include "level_content/level_provider.h"

#include "host/content/type_registry.h"
#include "host/core/game_object.h"
#include "host/core/reflect.h"

namespace duorun {

GameObject* LevelProvider::Provide() {
    return selector ? selector->Select() : nullptr;
}

GameObject* LevelProvider::Provide(int level) {
    return selector ? selector->Select(level) : nullptr;
}

// The occurrency and map records are not listed, since the selector fills them as levels are
// chosen.
void LevelProvider::Reflect(Fields& f) {
    f("selector", selector);
    f("levels", levels);
    f("specialLevels", specialLevels);
    f("nonRandomProgression", nonRandomProgression);
    f("forcePlayLevel", forcePlayLevel);
    f("forcePlayLevelIndex", forcePlayLevelIndex);
}

DUORUN_REGISTER_COMPONENT(LevelProvider)

}  // namespace duorun
