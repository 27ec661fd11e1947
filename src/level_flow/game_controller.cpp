/*
 * Ends a level in two stages. Win and Lose start a routine, and the routine waits out a delay
 * before it tells the LevelManager, then the haptics, then the camera shake. A win at the end of
 * the path also tells the level's IEndPathReceiver straight away, ahead of that delay. A manager
 * that is absent is skipped and the remaining steps still run.
 */
#include "level_flow/game_controller.h"

#include "effects/effects_manager.h"
#include "effects/haptic_manager.h"
#include "host/content/type_registry.h"
#include "level_flow/game_settings_provider.h"
#include "level_flow/i_end_path_receiver.h"
#include "level_flow/level_manager.h"

namespace duorun {

namespace {
// Delays when no settings record is at hand.
constexpr float kDefaultDelay = 1.0f;
}  // namespace

void GameController::OnCreate() {
    BehaviourSingleton::OnCreate();
    // Reads the asset directly, not through the provider's settings property, which stays null
    // until Init has run. So it does not matter whether the provider's creation hook comes before
    // or after this one.
    if (GameSettingsProvider* provider = GameSettingsProvider::Instance())
        _gameSettings = provider->GetSettingsExplicit<GameSettings>();
}

void GameController::Win(bool endPath) {
    StartRoutine(WinRoutine());
    if (!endPath) return;
    if (auto* level = GetWorld().FindFirstObjectOfType<IEndPathReceiver>())
        level->OnEndPathReached();
}

void GameController::Lose() {
    StartRoutine(LoseRoutine());
}

Routine GameController::WinRoutine() {
    co_await WaitSeconds(_gameSettings ? _gameSettings->WinLevelDelay : kDefaultDelay);
    if (LevelManager* manager = LevelManager::Instance()) manager->WinLevel();
    // The feedback comes even when the level had already ended.
    if (HapticManager* haptics = HapticManager::Instance()) haptics->Vibrate(HapticKind::Success);
    if (EffectsManager* effects = EffectsManager::Instance())
        effects->ShakeCamera(CameraImpulseType::Medium);
}

Routine GameController::LoseRoutine() {
    co_await WaitSeconds(_gameSettings ? _gameSettings->LoseLevelDelay : kDefaultDelay);
    if (LevelManager* manager = LevelManager::Instance()) manager->LoseLevel();
    if (HapticManager* haptics = HapticManager::Instance()) haptics->Vibrate(HapticKind::Failure);
    if (EffectsManager* effects = EffectsManager::Instance())
        effects->ShakeCamera(CameraImpulseType::Heavy);
}

DUORUN_REGISTER_COMPONENT(GameController)

}  // namespace duorun
