/*
 * Sorts what touches a body half into obstacle, pick-up or trampoline and hands the effect on to
 * the managers and the player. Obstacles are recognised by their component and work without
 * settings; the other two are recognised by tags from GameSettings. The half compares no colours
 * itself: it reports the hit to the PlayerBehaviour that OnEnable found among its parents.
 */
#include "runner/colored_part_behaviour.h"

#include "effects/effects_manager.h"
#include "effects/sound_manager.h"
#include "host/content/type_registry.h"
#include "host/core/game_object.h"
#include "host/core/reflect.h"
#include "host/render/fracture.h"
#include "level_flow/game_settings_provider.h"
#include "level_flow/score_manager.h"
#include "runner/obstacle_behaviour.h"
#include "runner/obstacle_move_behaviour.h"
#include "runner/player_behaviour.h"

namespace duorun {

namespace {
// The reward burst of a pick-up: one icon of the second icon template, flying to the counter.
constexpr int kPickUpRewardTemplate = 1;
}  // namespace

void ColoredPartBehaviour::OnEnable() {
    if (GameSettingsProvider* provider = GameSettingsProvider::Instance())
        _gameSettings = provider->GetSettingsExplicit<GameSettings>();
    _fracture = GetGameObject().GetComponent<MeshFracture>();
    _playerBehaviour = GetGameObject().GetComponentInParent<PlayerBehaviour>();
}

void ColoredPartBehaviour::OnContact(GameObject& other) {
    if (auto* obstacle = other.GetComponent<ObstacleBehaviour>()) {
        // The player hears of the hit, with this half and the obstacle's colour, before the
        // obstacle is stopped and disabled. The mover may sit on a parent, so it is searched for
        // upwards.
        if (PlayerBehaviour* player = _playerBehaviour.Get())
            player->OnPartCollision(*this, obstacle->Type());
        if (auto* mover = other.GetComponentInParent<ObstacleMoveBehaviour>()) mover->Stop();
        obstacle->Disable();
        return;
    }
    if (!_gameSettings) return;
    if (other.CompareTag(_gameSettings->PickUpTag)) {
        if (ScoreManager* score = ScoreManager::Instance()) score->SetScore(score->Score() + 1);
        if (SoundManager* sounds = SoundManager::Instance()) sounds->PlayPickUp();
        if (EffectsManager* effects = EffectsManager::Instance())
            effects->ShowRewardBurstWorldSpace(1, other.GetTransform().Position(), Vector2(0, 0),
                                               kPickUpRewardTemplate);
        // Done last, after the burst has used the object's position; taking it out of play keeps
        // later contacts from scoring it again.
        other.SetActive(false);
    } else if (other.CompareTag(_gameSettings->TrampolineTag)) {
        // The sound depends on Jump's result, so a refused jump stays silent.
        if (PlayerBehaviour* player = _playerBehaviour.Get(); player && player->Jump())
            if (SoundManager* sounds = SoundManager::Instance()) sounds->Play(SoundEvent::Jump);
    }
}

void ColoredPartBehaviour::Destroy() {
    if (MeshFracture* fracture = _fracture.Get()) fracture->Fracture();
}

void ColoredPartBehaviour::Reflect(Fields& f) {
    f("_type", _type);
}

DUORUN_REGISTER_COMPONENT(ColoredPartBehaviour)

}  // namespace duorun
