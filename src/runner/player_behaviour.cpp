/*
 * Carries the body from level start to a wrong-coloured hit or the end of the track. The
 * level-start event sets _inGame and ramps up the follower's speed; physics steps then advance the
 * follower and fit the holder's height to the ground, while frames report progress. _inGame gates
 * height keeping, progress, drags and part collisions, but not the follower's advance. Height
 * keeping and the jump both write the holder's local position, so the first waits while the second
 * runs.
 */
#include "runner/player_behaviour.h"

#include "effects/haptic_manager.h"
#include "effects/sound_manager.h"
#include "host/content/type_registry.h"
#include "host/core/reflect.h"
#include "host/core/world.h"
#include "host/tween/runner.h"
#include "level_flow/game_controller.h"
#include "level_flow/game_settings_provider.h"
#include "level_flow/level_manager.h"
#include "level_flow/score_manager.h"
#include "runner/colored_part_behaviour.h"
#include "runner/level_behaviour.h"
#include "runner/spline_follower.h"

namespace duorun {

namespace {
constexpr float kSpeedRampSeconds = 0.5f;
}  // namespace

void PlayerBehaviour::OnCreate() {
    // Room for every hit of a ray through a busy stretch of track, so that play does not
    // grow it.
    hits_.reserve(32);
    // If no provider exists the settings stay null, and the speed ramp, height keeping, drags and
    // jumps then do nothing.
    if (GameSettingsProvider* provider = GameSettingsProvider::Instance())
        _gameSettings = provider->GetSettingsExplicit<GameSettings>();
}

void PlayerBehaviour::OnEnable() {
    if (LevelManager* manager = LevelManager::Instance())
        manager->OnLevelStart.Add(this, &PlayerBehaviour::HandleLevelStart);
    UIEventsBroadcast::RegisterReciever(this);
    if (Transform* parts = _partsParent.Get()) _startLocalY = parts->LocalPosition().y;
    // The runner moves its follower itself, in the physics steps (see OnPhysicsStep).
    if (SplineFollower* follower = _splineFollower.Get())
        follower->updateMode = SplineFollower::UpdateMode::Manual;
}

void PlayerBehaviour::OnDisable() {
    if (LevelManager* manager = LevelManager::Instance())
        manager->OnLevelStart.Remove(this, &PlayerBehaviour::HandleLevelStart);
    UIEventsBroadcast::UnRegisterReciever(this);
}

void PlayerBehaviour::HandleLevelStart() {
    _inGame = true;
    if (ScoreManager* score = ScoreManager::Instance()) score->SetScore(0);
    SplineFollower* follower = _splineFollower.Get();
    if (!follower || !_gameSettings) return;
    // The tween's functions run after this method has returned, so they hold a Ref and test it on
    // each use instead of keeping the raw pointer.
    const Ref<SplineFollower> target(follower);
    _changeSpeedTweener = TweenRunner::Current()
                              .Float([target] { return target ? target->Speed : 0.0f; },
                                     [target](float v) {
                                         if (target) target->Speed = v;
                                     },
                                     _gameSettings->SplineSpeed, kSpeedRampSeconds)
                              .SetPhysicsClock()
                              .BindTo(follower);
}

// The body moves in the fixed physics steps: along the track, then onto the ground under it,
// then (in the step's motion hook) by the speed ramp and the jump, and only then do contacts
// look at it. So every step of its way is seen, however long a frame is, and where it meets
// anything does not depend on the frame rate. Progress is still reported once per frame.
void PlayerBehaviour::OnPhysicsStep() {
    if (SplineFollower* follower = _splineFollower.Get())
        follower->Advance(GetWorld().GetTime().FixedDeltaTime());
    // Casting before the advance would measure the ground under the previous position.
    if (_inGame) KeepHeight();
}

void PlayerBehaviour::OnUpdate() {
    if (!_inGame) return;
    CheckProgress();
}

void PlayerBehaviour::CheckProgress() {
    SplineFollower* follower = _splineFollower.Get();
    if (!follower) return;
    const float p = follower->GetProgress();
    if (LevelManager* manager = LevelManager::Instance()) manager->SetProgress(p);
    // A step can carry progress past the end, for example from 0.99 to 1.02, so the end is a
    // threshold and not an exact value.
    if (p < 1.0f) return;
    if (auto* level = GetGameObject().GetComponentInParent<LevelBehaviour>()) {
        // A half that is gone is replaced by the runner's own position, so the finish stage still
        // gets two starting points.
        const Vector3 yellow =
            _yellow ? _yellow->GetTransform().Position() : GetTransform().Position();
        const Vector3 green =
            _green ? _green->GetTransform().Position() : GetTransform().Position();
        level->FinishStage(yellow, green, follower->Speed);
    }
    // _inGame stays set here; switching the object off is what ends the per-frame check, so the
    // finish is not started again.
    GetGameObject().SetActive(false);
}

// Casts a ray down from one unit above the holder and uses the first hit in the list whose
// collider has the tag. The height is taken relative to that collider's origin: a hit at 2.5 on a
// collider at 2.0 with an offset of 0.25 gives a local y of 0.75. Without such a hit the height
// stays as it was.
void PlayerBehaviour::KeepHeight() {
    if (_jumpSequence.IsActive() || !_gameSettings) return;
    Transform* parts = _partsParent.Get();
    if (!parts) return;
    const Vector3 origin = parts->Position() + Vector3(0, 1, 0);
    GetWorld().Get<Physics>().CastRay(origin, Vector3(0, -1, 0), hits_);
    for (const RayHit& hit : hits_) {
        Collider* collider = hit.collider.Get();
        if (!collider || !collider->CompareTag(_gameSettings->TrampolineBaseTag)) continue;
        Vector3 local = parts->LocalPosition();
        local.y = hit.point.y - collider->GetTransform().Position().y + _localYOffset;
        parts->SetLocalPosition(local);
        return;
    }
}

void PlayerBehaviour::OnDrag(const PointerEventData& eventData) {
    if (!_inGame || !_gameSettings) return;
    Transform* parts = _partsParent.Get();
    if (!parts) return;
    // Scaling by the reference width makes the same share of the screen give the same turn. With a
    // reference of 1080 on a screen 540 wide, 30 pixels count as 60, and a multiplier of 0.5 turns
    // the holder by 30 degrees.
    const float angle = eventData.delta.x * UIEventsBroadcast::ReferenceScreenCorelation().x *
                        _gameSettings->RotationMultiplier;
    parts->SetLocalEulerAngles(parts->LocalEulerAngles() + Vector3(0, angle, 0));
}

bool PlayerBehaviour::Jump() {
    if (_jumpSequence.IsActive()) return false;
    Transform* parts = _partsParent.Get();
    if (!parts || !_gameSettings) return false;
    const Vector3 local = parts->LocalPosition();
    _jumpSequence =
        TweenRunner::Current()
            .LocalJump(*parts, Vector3(local.x, _startLocalY, local.z), _gameSettings->JumpPower,
                       _gameSettings->NumJumps, _gameSettings->JumpDuration, false)
            .SetPhysicsClock()
            .OnComplete([self = Ref<PlayerBehaviour>(this)] {
                // Emptying the handle at the landing lets KeepHeight and the next Jump go ahead,
                // as both test it.
                if (self) self->_jumpSequence.Reset();
            });
    return true;
}

void PlayerBehaviour::OnPartCollision(ColoredPartBehaviour& part, ColorPartType obstacleType) {
    if (!_inGame) return;
    if (obstacleType == part.Type()) {
        if (HapticManager* haptics = HapticManager::Instance())
            haptics->Vibrate(HapticKind::LightImpact);
        if (SoundManager* sounds = SoundManager::Instance()) sounds->Play(SoundEvent::Shatter);
        return;
    }
    // Cleared before anything else, so a touch by the other half that arrives later returns at the
    // top and cannot lose the level twice.
    _inGame = false;
    if (SoundManager* sounds = SoundManager::Instance()) sounds->Play(SoundEvent::Break);
    part.Destroy();
    if (GameController* controller = GameController::Instance()) controller->Lose();
    // The ramp has to end before the speed is zeroed; after a hit during the first half second it
    // would otherwise write a new speed and set the body moving again.
    if (_changeSpeedTweener.IsSet()) _changeSpeedTweener.Kill(false);
    if (SplineFollower* follower = _splineFollower.Get()) follower->Speed = 0.0f;
}

void PlayerBehaviour::Reflect(Fields& f) {
    f("_splineFollower", _splineFollower);
    f("_green", _green);
    f("_yellow", _yellow);
    f("_partsParent", _partsParent);
    f("_localYOffset", _localYOffset);
}

DUORUN_REGISTER_COMPONENT(PlayerBehaviour)

}  // namespace duorun
