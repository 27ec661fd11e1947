/*
 * Splits a pause into a request and its effect. Pause and Resume check the level state and pass
 * the request to the LevelManager; the time scale changes in the handlers of its pause and resume
 * events, so a pause that other code asks of the manager stops time too.
 */
#include "level_flow/pause_controller.h"

#include "host/content/type_registry.h"
#include "level_flow/level_manager.h"

namespace duorun {

using LevelState = LevelManager::LevelStateType;

bool PauseController::Pause() {
    LevelManager* levels = LevelManager::Instance();
    if (!levels || levels->LevelState() != LevelState::Playing) return false;
    levels->PauseLevel();
    return true;
}

bool PauseController::Resume() {
    LevelManager* levels = LevelManager::Instance();
    if (!levels || levels->LevelState() != LevelState::Paused) return false;
    levels->ResumeLevel();
    return true;
}

bool PauseController::Paused() const {
    const LevelManager* levels = LevelManager::Instance();
    return levels && levels->LevelState() == LevelState::Paused;
}

void PauseController::OnEnable() {
    if (LevelManager* levels = LevelManager::Instance()) {
        levels->OnLevelPause.Add(this, &PauseController::HandlePause);
        levels->OnLevelResume.Add(this, &PauseController::HandleResume);
    }
}

void PauseController::OnDisable() {
    if (LevelManager* levels = LevelManager::Instance()) {
        levels->OnLevelPause.Remove(this, &PauseController::HandlePause);
        levels->OnLevelResume.Remove(this, &PauseController::HandleResume);
    }
    // Once unsubscribed, the controller would not hear a later resume, so it gives the time scale
    // back now instead of leaving time at 0.
    HandleResume();
}

void PauseController::HandlePause() {
    Time& time = GetWorld().GetTime();
    // Saved on the first pause event only: a repeated one would read the 0 set below, and resuming
    // would then restore 0.
    if (scaleBeforePause_ < 0.0f) scaleBeforePause_ = time.TimeScale();
    time.SetTimeScale(0.0f);
}

void PauseController::HandleResume() {
    if (scaleBeforePause_ < 0.0f) return;
    GetWorld().GetTime().SetTimeScale(scaleBeforePause_);
    scaleBeforePause_ = -1.0f;
}

DUORUN_REGISTER_COMPONENT(PauseController)

}  // namespace duorun
