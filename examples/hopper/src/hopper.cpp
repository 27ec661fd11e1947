/*
 * Carries a run from start to finish. The level start event sets running_, physics steps advance
 * distance_ and height_, and Place turns the two into a transform through the level. A hurdle or
 * the track's end stops the run and tells the game controller. Jumps, steps, progress and contacts
 * all check running_, so nothing counts after Stop.
 */
#include "hopper.h"

#include <algorithm>

#include "effects/effects_manager.h"
#include "effects/haptic_manager.h"
#include "hop_level.h"
#include "host/content/type_registry.h"
#include "host/core/game_object.h"
#include "host/core/reflect.h"
#include "host/core/world.h"
#include "input/input_manager.h"
#include "level_flow/game_controller.h"
#include "level_flow/level_manager.h"
#include "level_flow/score_manager.h"
#include "track_items.h"

namespace hopper {

using namespace duorun;

void Hopper::OnEnable() {
    level_ = GetGameObject().GetComponentInParent<HopLevel>();
    if (LevelManager* levels = LevelManager::Instance())
        levels->OnLevelStart.Add(this, &Hopper::HandleLevelStart);
    if (InputManager* input = InputManager::Instance())
        input->OnInputStart().Add(this, &Hopper::HandleTap);
    Place();
}

void Hopper::OnDisable() {
    if (LevelManager* levels = LevelManager::Instance())
        levels->OnLevelStart.Remove(this, &Hopper::HandleLevelStart);
    if (InputManager* input = InputManager::Instance())
        input->OnInputStart().Remove(this, &Hopper::HandleTap);
}

void Hopper::HandleLevelStart() {
    running_ = true;
    startFrame_ = GetWorld().GetTime().FrameCount();
    if (ScoreManager* score = ScoreManager::Instance()) score->SetScore(0);
}

void Hopper::HandleTap(Vector2 position) {
    (void)position;
    Jump();
}

void Hopper::Jump() {
    if (!running_ || !OnTrack() || GetWorld().GetTime().FrameCount() == startFrame_) return;
    upSpeed_ = JumpSpeed;
    // Off the track at once, so a second tap in the same step does not jump again.
    height_ = 1e-4f;
}

void Hopper::OnPhysicsStep() {
    if (!running_) return;
    const float dt = GetWorld().GetTime().FixedDeltaTime();
    distance_ += Speed * dt;
    // Jump's tiny lift is what lets the ball in here. With the default values it rises about 7 * 7
    // / (2 * 20) = 1.2 units and lands after about 0.7 s, 5.6 units further on.
    if (height_ > 0.0f) {
        height_ += upSpeed_ * dt;
        upSpeed_ -= Gravity * dt;
        if (height_ <= 0.0f) height_ = upSpeed_ = 0.0f;
    }
    const float length = level_ && level_->Track() ? level_->Track()->Length() : 0.0f;
    // Held at the end, so the last step does not place the ball beyond the track and progress does
    // not pass 1.
    distance_ = std::min(distance_, length);
    Place();
    if (distance_ >= length) {
        // Stopped before Win is called, so whatever Win sets off already finds the run over.
        Stop();
        if (GameController* game = GameController::Instance()) game->Win(true);
    }
}

void Hopper::OnUpdate() {
    if (!running_ || !level_ || !level_->Track()) return;
    if (LevelManager* levels = LevelManager::Instance())
        levels->SetProgress(distance_ / std::max(level_->Track()->Length(), 1e-3f));
}

void Hopper::OnContact(GameObject& other) {
    // After a hurdle, a gem touched in the same step no longer scores.
    if (!running_) return;
    if (other.GetComponent<Hurdle>()) {
        Stop();
        if (GameController* game = GameController::Instance()) game->Lose();
    } else if (other.GetComponent<Gem>()) {
        // Switched off at once, so the gem disappears and is not collected twice.
        other.SetActive(false);
        if (ScoreManager* score = ScoreManager::Instance()) score->SetScore(score->Score() + 1);
        if (HapticManager* haptics = HapticManager::Instance())
            haptics->Vibrate(HapticKind::Selection);
        if (EffectsManager* effects = EffectsManager::Instance())
            effects->ShowTextWorldSpace("+1", other.GetTransform().Position());
    }
}

void Hopper::Place() {
    if (!level_) return;
    GetTransform().SetPosition(level_->PointAt(distance_, height_));
    GetTransform().SetRotation(level_->RotationAt(distance_));
}

void Hopper::Stop() {
    running_ = false;
}

void Hopper::Reflect(Fields& f) {
    f("Speed", Speed);
    f("JumpSpeed", JumpSpeed);
    f("Gravity", Gravity);
}

DUORUN_REGISTER_COMPONENT(Hopper)

}  // namespace hopper
