/*
 * Moves a level from the run to its finish stage: it starts the finish body found among the level
 * root's children, then turns the game camera to that body's parent. The chest animation plays
 * when the end of the path is reported.
 */
#include "runner/level_behaviour.h"

#include "host/content/type_registry.h"
#include "host/core/game_object.h"
#include "host/core/reflect.h"
#include "runner/finish_player_behaviour.h"

namespace duorun {

void LevelBehaviour::FinishStage(const Vector3& yellowPartPosition,
                                 const Vector3& greenPartPosition, float currentSpeed) {
    auto* finish = GetGameObject().GetComponentInChildren<FinishPlayerBehaviour>();
    // Without a finish body nothing is started and the camera keeps its target and damping.
    if (!finish) return;
    finish->Activate(yellowPartPosition, greenPartPosition, currentSpeed);
    if (VirtualCamera* camera = _gameCamera.Get()) {
        camera->SetFollow(finish->GetTransform().Parent());
        camera->SetXDamping(1.0f);
    }
}

void LevelBehaviour::OnEndPathReached() {
    if (Animation* chest = _chestAnimation.Get()) chest->Play();
}

void LevelBehaviour::Reflect(Fields& f) {
    f("_gameCamera", _gameCamera);
    f("_chestAnimation", _chestAnimation);
}

DUORUN_REGISTER_COMPONENT(LevelBehaviour)

}  // namespace duorun
