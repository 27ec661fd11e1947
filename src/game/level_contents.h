// LevelContents: the parts of the level being played that the bot and the narrator follow,
// gathered once per level: the runner, the finish body, the obstacles on the track and the
// finish blocks. Everything is held by Ref, so a level that is gone reads as empty.
//
// The level being played is the level generation manager's instance of the current level when
// the game generates its levels, else the first level (an object with a LevelBehaviour) in the
// loaded scenes: a level scene, or the endless run's level.
#pragma once

#include <vector>

#include "host/core/ref.h"

namespace duorun {

class FinishMultiplierComponent;
class FinishPlayerBehaviour;
class GameObject;
class GenerationManager;
class ObstacleBehaviour;
class PlayerBehaviour;
class World;

class LevelContents {
public:
    // Looks for the level being played; when it is another one than last time, gathers its
    // parts anew. True when the level changed.
    bool Follow(World& world);

    GameObject* Level() const;
    PlayerBehaviour* Player() const;
    FinishPlayerBehaviour* Finish() const;
    // Obstacles of the track, in hierarchy order (the finish blocks are not among them).
    const std::vector<Ref<ObstacleBehaviour>>& Obstacles() const { return obstacles_; }
    const std::vector<Ref<FinishMultiplierComponent>>& Blocks() const { return blocks_; }

private:
    static GameObject* FindLevel(World& world);
    void Refresh();

    Ref<GameObject> level_;
    // the piece generator inside the level (the endless run) / absent
    Ref<GenerationManager> pieces_;
    // its newest piece when the parts were gathered / absent
    Ref<GameObject> lastPiece_;
    Ref<PlayerBehaviour> player_;
    Ref<FinishPlayerBehaviour> finish_;
    std::vector<Ref<ObstacleBehaviour>> obstacles_;
    std::vector<Ref<FinishMultiplierComponent>> blocks_;
    // what the last gathering found, kept for the next one
    std::vector<ObstacleBehaviour*> foundObstacles_;
    std::vector<FinishMultiplierComponent*> foundBlocks_;
};

}  // namespace duorun
