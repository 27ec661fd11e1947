#include "game/level_contents.h"

#include "game/level_spawner.h"
#include "host/content/type_registry.h"
#include "host/core/world.h"
#include "runner/finish_multiplier_component.h"
#include "runner/finish_player_behaviour.h"
#include "runner/obstacle_behaviour.h"
#include "runner/player_behaviour.h"

namespace duorun {

bool LevelContents::Follow(World& world) {
    if (!spawner_) spawner_ = world.FindFirstObjectOfType<LevelSpawner>();
    GameObject* level = spawner_ ? spawner_->CurrentLevel() : nullptr;
    if (level_ == Ref<GameObject>(level)) return false;
    level_ = level;
    player_.Reset();
    finish_.Reset();
    obstacles_.clear();
    blocks_.clear();
    if (!level) return true;
    player_ = level->GetComponentInChildren<PlayerBehaviour>(true);
    finish_ = level->GetComponentInChildren<FinishPlayerBehaviour>(true);
    for (ObstacleBehaviour* o : level->GetComponentsInChildren<ObstacleBehaviour>(true))
        if (!o->GetGameObject().GetComponent<FinishMultiplierComponent>()) obstacles_.push_back(o);
    for (FinishMultiplierComponent* b :
         level->GetComponentsInChildren<FinishMultiplierComponent>(true))
        blocks_.push_back(b);
    return true;
}

GameObject* LevelContents::Level() const {
    return level_.Get();
}
PlayerBehaviour* LevelContents::Player() const {
    return player_.Get();
}
FinishPlayerBehaviour* LevelContents::Finish() const {
    return finish_.Get();
}

}  // namespace duorun
