/*
 * Binds the members of both settings records to the names under which the host's field visitor
 * handles them, and registers both as assets.
 */
#include "level_flow/game_settings.h"

#include "host/content/type_registry.h"
#include "host/core/reflect.h"

namespace duorun {

// The quoted names are keys separate from the member names, so renaming a member must leave its
// key alone, TurnMuliplier included, for values saved under it to be found.
void GameSettings::Reflect(Fields& f) {
    f("SplineSpeed", SplineSpeed);
    f("TurnMuliplier", TurnMuliplier);
    f("MoveXOffset", MoveXOffset);
    f("PartsConnectDuration", PartsConnectDuration);
    f("AddSpeedByStepValue", AddSpeedByStepValue);
    f("RotationMultiplier", RotationMultiplier);
    f("JumpPower", JumpPower);
    f("NumJumps", NumJumps);
    f("JumpDuration", JumpDuration);
    f("PickUpTag", PickUpTag);
    f("FinishTag", FinishTag);
    f("ObstacleTag", ObstacleTag);
    f("TrampolineTag", TrampolineTag);
    f("TrampolineBaseTag", TrampolineBaseTag);
    f("WinLevelDelay", WinLevelDelay);
    f("LoseLevelDelay", LoseLevelDelay);
}

void GameSettingsExample::Reflect(Fields& f) {
    f("Speed", Speed);
}

DUORUN_REGISTER_ASSET(GameSettingsExample)

DUORUN_REGISTER_ASSET(GameSettings)

}  // namespace duorun
