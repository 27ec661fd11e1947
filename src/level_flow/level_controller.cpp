/*
 * Builds and clears the generated level as LevelManager's events come in. OnLevelInit resets the
 * progress and generates the level, and OnLevelComplete clears it again. CompleteLevel raises
 * OnLevelComplete first and OnLevelInit last, so the old level is cleared before the next is
 * built. Subscriptions last from OnEnable to OnDisable.
 */
#include "level_flow/level_controller.h"

#include <string>

#include "host/content/type_registry.h"
#include "host/core/log.h"
#include "host/core/world.h"
#include "level_content/level_generation_manager.h"
#include "level_flow/level_manager.h"
#include "level_flow/score_manager.h"

namespace duorun {

// With no manager at this moment nothing is subscribed, and the handlers stay silent until the
// component is enabled again.
void LevelController::OnEnable() {
    LevelManager* manager = LevelManager::Instance();
    if (!manager) return;
    manager->OnLevelInit.Add(this, &LevelController::HandleLevelInit);
    manager->OnLevelAwake.Add(this, &LevelController::HandleLevelAwake);
    manager->OnLevelStart.Add(this, &LevelController::HandleLevelStart);
    manager->OnLevelWin.Add(this, &LevelController::HandleLevelWin);
    manager->OnLevelLose.Add(this, &LevelController::HandleLevelLose);
    manager->OnLevelComplete.Add(this, &LevelController::HandleLevelComplete);
}

// Mirrors OnEnable pair by pair; a handler added there and not removed here would stay subscribed
// while the component is disabled.
void LevelController::OnDisable() {
    LevelManager* manager = LevelManager::Instance();
    if (!manager) return;
    manager->OnLevelInit.Remove(this, &LevelController::HandleLevelInit);
    manager->OnLevelAwake.Remove(this, &LevelController::HandleLevelAwake);
    manager->OnLevelStart.Remove(this, &LevelController::HandleLevelStart);
    manager->OnLevelWin.Remove(this, &LevelController::HandleLevelWin);
    manager->OnLevelLose.Remove(this, &LevelController::HandleLevelLose);
    manager->OnLevelComplete.Remove(this, &LevelController::HandleLevelComplete);
}

void LevelController::HandleLevelInit() {
    LevelManager* manager = LevelManager::Instance();
    if (manager) manager->SetProgress(0.0f);
    // Without a level generation manager (a game of level scenes) there is nothing to do.
    LevelGenerationManager* generation = LevelGenerationManager::Instance();
    if (!generation) return;
    LevelProvider* provider = generation->Provider();
    LevelGenerator* generator = generation->Generator();
    if (!provider || !generator) {
        GetWorld().GetLog().Error(
            "level controller: the level generation manager has no provider or no generator");
        return;
    }
    // A missing template is reported by the generator; the level then stays empty.
    generator->Generate(provider->Provide());
}

void LevelController::HandleLevelComplete() {
    LevelManager* manager = LevelManager::Instance();
    // CompleteLevel raises this event before it leaves the Lost state, so the loss is still
    // visible here. After a win the score is left alone: 12 points stay 12, while after a loss
    // they become 0.
    if (manager && manager->LevelState() == LevelManager::LevelStateType::Lost)
        if (ScoreManager* score = ScoreManager::Instance()) score->SetScore(0);
    if (LevelGenerationManager* generation = LevelGenerationManager::Instance())
        if (LevelGenerator* generator = generation->Generator()) generator->Clear();
}

DUORUN_REGISTER_COMPONENT(LevelController)

}  // namespace duorun
