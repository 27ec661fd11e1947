/*
 * Plays the level cycle unattended: each level-init starts a routine that starts the level, waits,
 * wins or loses it by chance, waits again and completes it.
 */
#include "game/level_cycle_driver.h"

#include "level_flow/level_manager.h"

namespace duorun {

void LevelCycleDriver::OnEnable() {
    if (LevelManager* manager = LevelManager::Instance())
        manager->OnLevelInit.Add(this, &LevelCycleDriver::HandleInit);
}

void LevelCycleDriver::OnDisable() {
    if (LevelManager* manager = LevelManager::Instance())
        manager->OnLevelInit.Remove(this, &LevelCycleDriver::HandleInit);
}

void LevelCycleDriver::HandleInit() {
    // Ends the routine of an earlier init first, so two never drive the same level.
    StopRoutine(playing_);
    playing_ = StartRoutine(PlayOneLevel());
}

Routine LevelCycleDriver::PlayOneLevel() {
    co_await NextFrame();
    LevelManager* manager = LevelManager::Instance();
    if (!manager) co_return;
    manager->StartLevel();
    co_await WaitSeconds(playSeconds);
    // With the default 0.75, a draw of 0.6 wins and one of 0.8 loses.
    if (GetWorld().GetRandom().Value() < winChance) {
        manager->WinLevel();
    } else {
        manager->LoseLevel();
    }
    co_await WaitSeconds(endScreenSeconds);
    manager->CompleteLevel();
}

}  // namespace duorun
