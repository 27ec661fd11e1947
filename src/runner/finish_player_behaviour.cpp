/*
 * Runs the finish stage, where the two halves join into one body that is steered by dragging and
 * hits multiplier blocks. Activate takes over the speed, score and part positions of the run and
 * sets _isActive, which drags, contacts and the win check all require. Contacts with blocks raise
 * score and speed, while an obstacle, the end object or the end of the path leads to Win. Win
 * hands over to the GameController and clears _isActive, closing the stage.
 */
#include "runner/finish_player_behaviour.h"

#include "effects/haptic_manager.h"
#include "effects/sound_manager.h"
#include "host/content/type_registry.h"
#include "host/core/game_object.h"
#include "host/core/reflect.h"
#include "host/render/fracture.h"
#include "host/render/mesh_renderer.h"
#include "host/tween/runner.h"
#include "level_flow/game_controller.h"
#include "level_flow/game_settings_provider.h"
#include "level_flow/score_manager.h"
#include "runner/finish_multiplier_component.h"
#include "runner/obstacle_behaviour.h"
#include "runner/spline_follower.h"

namespace duorun {

void FinishPlayerBehaviour::OnEnable() {
    UIEventsBroadcast::RegisterReciever(this);
    if (SplineFollower* follower = _splineFollower.Get()) {
        follower->OnPathComplete.Add(this, &FinishPlayerBehaviour::HandlePathComplete);
        // On the physics clock, so that no long frame carries the body past a block.
        follower->updateMode = SplineFollower::UpdateMode::PhysicsStep;
    }
    if (GameSettingsProvider* provider = GameSettingsProvider::Instance())
        _gameSettings = provider->GetSettingsExplicit<GameSettings>();
    _fracture = GetGameObject().GetComponent<MeshFracture>();
}

// Undoes both subscriptions of OnEnable; the follower keeps its physics-step update mode.
void FinishPlayerBehaviour::OnDisable() {
    UIEventsBroadcast::UnRegisterReciever(this);
    if (SplineFollower* follower = _splineFollower.Get())
        follower->OnPathComplete.Remove(this, &FinishPlayerBehaviour::HandlePathComplete);
}

void FinishPlayerBehaviour::Activate(const Vector3& yellowPartPosition,
                                     const Vector3& greenPartPosition, float currentSpeed) {
    if (SplineFollower* follower = _splineFollower.Get()) follower->Speed = currentSpeed;
    // The score brought into the stage stays the base for every block, so Activate must run after
    // the run's last pick-up has been counted.
    if (ScoreManager* score = ScoreManager::Instance()) _startScore = score->Score();
    Transform* yellow = _yellow.Get();
    Transform* green = _green.Get();
    if (yellow) {
        yellow->SetPosition(yellowPartPosition);
        yellow->GetGameObject().SetActive(true);
    }
    if (green) {
        green->SetPosition(greenPartPosition);
        green->GetGameObject().SetActive(true);
    }
    const float duration = _gameSettings ? _gameSettings->PartsConnectDuration : 0.5f;
    // Read after the yellow half has been placed, so this is its height in local space. Both
    // halves slide to x 0 and z 0 at this one height, which makes them meet; without a yellow half
    // the height is 0.
    const float y = yellow ? yellow->LocalPosition().y : 0.0f;
    TweenRunner& tweens = TweenRunner::Current();
    if (yellow) tweens.LocalMove(*yellow, Vector3(0, y, 0), duration, false);
    if (green) {
        // Both tweens have the same duration, so the end of the green one also stands for the
        // yellow one. The joined mesh and the trail then replace the two halves.
        tweens.LocalMove(*green, Vector3(0, y, 0), duration, false)
            .OnComplete([self = Ref<FinishPlayerBehaviour>(this)] {
                // The tween may outlive this behaviour, so the callback holds a Ref and stops if
                // the object is gone.
                if (!self) return;
                if (auto* mesh = self->GetGameObject().GetComponent<MeshRenderer>())
                    mesh->SetEnabled(true);
                if (GameObject* trail = self->_trail.Get()) trail->SetActive(true);
                if (Transform* t = self->_yellow.Get()) t->GetGameObject().SetActive(false);
                if (Transform* t = self->_green.Get()) t->GetGameObject().SetActive(false);
            });
    }
    // Set while the halves are still sliding together, so drags and contacts already count during
    // the join.
    _isActive = true;
}

void FinishPlayerBehaviour::OnDrag(const PointerEventData& eventData) {
    if (!_isActive || !_gameSettings) return;
    Transform* holder = GetTransform().Parent();
    if (!holder) return;
    // With a screen factor of 1 and the default TurnMuliplier of 0.01, a drag of 50 shifts the
    // holder by 0.5. From x 1.4 that gives 1.9, which the default range then holds at 1.65.
    const float d = eventData.delta.x * UIEventsBroadcast::ReferenceScreenCorelation().x *
                    _gameSettings->TurnMuliplier;
    Vector3 local = holder->LocalPosition();
    local.x = math::Clamp(local.x + d, _gameSettings->MoveXOffset.x, _gameSettings->MoveXOffset.y);
    holder->SetLocalPosition(local);
}

void FinishPlayerBehaviour::OnContact(GameObject& other) {
    if (!_isActive || !_canCheckCollision || !_gameSettings) return;
    // Tested before the tags, so a block that also carries the obstacle tag multiplies the score
    // and does not end the stage.
    if (auto* block = other.GetComponent<FinishMultiplierComponent>()) {
        // Closes contact handling until the end of the frame, so two blocks touched together count
        // as one hit.
        _canCheckCollision = false;
        StartRoutine(ResetCollisionCheck());
        // Multiplies the starting score, not the current one: from 12, an X2 block gives 24 and a
        // following X3 block gives 36, not 72.
        if (ScoreManager* score = ScoreManager::Instance())
            score->SetScore(_startScore * block->Multiplier());
        block->Disable();
        if (SplineFollower* follower = _splineFollower.Get())
            follower->Speed += _gameSettings->AddSpeedByStepValue;
        if (HapticManager* haptics = HapticManager::Instance())
            haptics->Vibrate(HapticKind::LightImpact);
        if (SoundManager* sounds = SoundManager::Instance())
            sounds->PlayFinishBlock(block->Multiplier());
    } else if (other.CompareTag(_gameSettings->ObstacleTag)) {
        if (auto* obstacle = other.GetComponent<ObstacleBehaviour>()) obstacle->Disable();
        // The win is put off to the end of the frame, so a contact with the end object in the same
        // frame can still win first, with endPath true.
        StartRoutine(CheckForWin());
    } else if (other.CompareTag(_gameSettings->FinishTag)) {
        Win(true);
    }
}

void FinishPlayerBehaviour::HandlePathComplete() {
    // Running out of path counts as a win without the end object, unless the end object is reached
    // before the check resumes.
    StartRoutine(CheckForWin());
}

Routine FinishPlayerBehaviour::ResetCollisionCheck() {
    co_await EndOfFrame();
    _canCheckCollision = true;
}

Routine FinishPlayerBehaviour::CheckForWin() {
    co_await EndOfFrame();
    // A stage that already ended (the end object reached in the same frame) ends only once.
    if (_canCheckCollision && _isActive) Win(false);
}

void FinishPlayerBehaviour::Win(bool endPath) {
    // The body shatters when an obstacle or the end of the path stopped it; at the end object it
    // stays whole.
    if (!endPath)
        if (MeshFracture* fracture = _fracture.Get()) fracture->Fracture();
    if (GameController* controller = GameController::Instance()) controller->Win(endPath);
    if (SplineFollower* follower = _splineFollower.Get()) follower->Speed = 0.0f;
    // From here drags and contacts are ignored, and a CheckForWin still waiting finds the stage
    // closed. Another stage needs a new Activate.
    _isActive = false;
}

void FinishPlayerBehaviour::Reflect(Fields& f) {
    f("_splineFollower", _splineFollower);
    f("_trail", _trail);
    f("_yellow", _yellow);
    f("_green", _green);
}

DUORUN_REGISTER_COMPONENT(FinishPlayerBehaviour)

}  // namespace duorun
