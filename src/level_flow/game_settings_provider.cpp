#include "level_flow/game_settings_provider.h"

namespace duorun {

void GameSettingsProvider::OnCreate() {
    BehaviourSingleton<GameSettingsProvider>::OnCreate();
    if (settings) settings->Init(settings);
}

void GameSettingsProvider::Reflect(Fields&) {}

}  // namespace duorun
