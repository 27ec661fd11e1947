/*
 * Ties one copy of the level template to the level cycle: level-init makes the copy,
 * level-complete removes it. current_ links the two handlers, since a copy still held there makes
 * a further init do nothing. The level manager has to exist when this component is enabled,
 * otherwise no handler is attached.
 */
#include "game/level_spawner.h"

#include "host/content/instantiate.h"
#include "host/content/type_registry.h"
#include "host/core/game_object.h"
#include "host/core/reflect.h"
#include "host/core/world.h"
#include "level_flow/level_manager.h"
#include "level_flow/score_manager.h"

namespace duorun {

void LevelSpawner::OnEnable() {
    if (LevelManager* manager = LevelManager::Instance()) {
        manager->OnLevelInit.Add(this, &LevelSpawner::HandleLevelInit);
        manager->OnLevelComplete.Add(this, &LevelSpawner::HandleLevelComplete);
    }
}

void LevelSpawner::OnDisable() {
    if (LevelManager* manager = LevelManager::Instance()) {
        manager->OnLevelInit.Remove(this, &LevelSpawner::HandleLevelInit);
        manager->OnLevelComplete.Remove(this, &LevelSpawner::HandleLevelComplete);
    }
}

void LevelSpawner::HandleLevelInit() {
    if (current_) return;  // one level at a time: an extra init keeps the prepared level
    const GameObject* original = levelTemplate.Get();
    // Without a template the error is logged and current_ stays empty, so the next init tries
    // again.
    if (!original) {
        GetWorld().GetLog().Error("level spawner: no level template is set");
        return;
    }
    current_ = Instantiate(*original);
}

void LevelSpawner::HandleLevelComplete() {
    LevelManager* manager = LevelManager::Instance();
    // Only a loss clears the score; after a win it carries on into the next level.
    if (manager && manager->LevelState() == LevelManager::LevelStateType::Lost)
        if (ScoreManager* score = ScoreManager::Instance()) score->SetScore(0);
    if (GameObject* level = current_.Get()) {
        // Out of every lookup at once; the memory goes at the end of the frame.
        level->SetActive(false);
        GetWorld().Destroy(level);
    }
    // Lets the next level-init make a fresh copy.
    current_.Reset();
}

void LevelSpawner::Reflect(Fields& f) {
    f("levelTemplate", levelTemplate);
}

DUORUN_REGISTER_COMPONENT(LevelSpawner)

}  // namespace duorun
