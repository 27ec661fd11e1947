#include "level_flow/game_settings_provider.h"

#include "host/reflect.h"

namespace duorun {

void GameSettingsProvider::OnCreate() {
    BehaviourSingleton<GameSettingsProvider>::OnCreate();
    if (settings) settings->Init(settings);
}

void GameSettingsProvider::Reflect(Fields& f) {
    f("settings", settings);
}

}  // namespace duorun
