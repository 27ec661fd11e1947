/*
 * Registers the provider as singleton and prepares its settings asset for GetSettings.
 */
#include "level_flow/game_settings_provider.h"

#include "host/content/type_registry.h"
#include "host/core/reflect.h"

namespace duorun {

void GameSettingsProvider::OnCreate() {
    BehaviourSingleton<GameSettingsProvider>::OnCreate();
    // The asset keeps this pointer to itself weakly, so no ownership cycle arises.
    if (settings) settings->Init(settings);
}

void GameSettingsProvider::Reflect(Fields& f) {
    f("settings", settings);
}

DUORUN_REGISTER_COMPONENT(GameSettingsProvider)

}  // namespace duorun
