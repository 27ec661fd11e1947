/*
 * Keeps hold of the level in play and of the parts of it that others read. Follow is the entry
 * point: it finds the level, compares it and its newest generated piece with those of the last
 * gathering, and has Refresh gather anew when either differs. The accessors only hand out what was
 * gathered last, so a caller runs Follow first.
 */
#include "game/level_contents.h"

#include "host/core/world.h"
#include "level_content/generation_manager.h"
#include "level_content/level_generation_manager.h"
#include "runner/finish_multiplier_component.h"
#include "runner/finish_player_behaviour.h"
#include "runner/level_behaviour.h"
#include "runner/obstacle_behaviour.h"
#include "runner/player_behaviour.h"

namespace duorun {

// When a generation manager exists its answer stands, even null; the scene search is no fallback
// for a manager without a level.
GameObject* LevelContents::FindLevel(World& world) {
    if (LevelGenerationManager* generation = LevelGenerationManager::Instance())
        return generation->GetLevel();
    LevelBehaviour* level = world.FindFirstObjectOfType<LevelBehaviour>();
    return level ? &level->GetGameObject() : nullptr;
}

bool LevelContents::Follow(World& world) {
    GameObject* level = FindLevel(world);
    if (level_ == Ref<GameObject>(level)) {
        // Pieces generated into the level since the last look bring their own obstacles.
        const GenerationManager* pieces = pieces_.Get();
        const Collector* collector = pieces ? pieces->BaseCollector() : nullptr;
        GameObject* newest = collector ? collector->LastCollectedEntity() : nullptr;
        // Only the newest piece is compared, so several pieces added between two calls cost one
        // gathering. A new piece gives true although the level is the same, since the lists are
        // replaced then too.
        if (newest == lastPiece_) return false;
        Refresh();
        return true;
    }
    level_ = level;
    Refresh();
    return true;
}

// Empties everything before looking at the level, so without one no part of the former level
// remains.
void LevelContents::Refresh() {
    player_.Reset();
    finish_.Reset();
    obstacles_.clear();
    blocks_.clear();
    pieces_.Reset();
    lastPiece_.Reset();
    GameObject* level = level_.Get();
    if (!level) return;
    pieces_ = level->GetComponentInChildren<GenerationManager>(true);
    if (const GenerationManager* pieces = pieces_.Get())
        if (const Collector* collector = pieces->BaseCollector())
            lastPiece_ = collector->LastCollectedEntity();
    player_ = level->GetComponentInChildren<PlayerBehaviour>(true);
    finish_ = level->GetComponentInChildren<FinishPlayerBehaviour>(true);
    // Gathered through kept lists: an endless run gathers anew with every piece.
    foundObstacles_.clear();
    level->GetComponentsInChildren(foundObstacles_, true);
    // An object with both components counts as a finish block only.
    for (ObstacleBehaviour* o : foundObstacles_)
        if (!o->GetGameObject().GetComponent<FinishMultiplierComponent>()) obstacles_.push_back(o);
    foundBlocks_.clear();
    level->GetComponentsInChildren(foundBlocks_, true);
    for (FinishMultiplierComponent* b : foundBlocks_) blocks_.push_back(b);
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
