#include "level_flow/game_settings.h"

namespace duorun {

void GameSettings::Reflect(Fields&) {}
void GameSettingsExample::Reflect(Fields&) {}

}  // namespace duorun
