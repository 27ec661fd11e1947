// LevelContents: the parts of a copy of the level that the bot and the narrator follow,
// gathered once per level: the runner, the finish body, the obstacles on the track and the
// finish blocks. Everything is held by Ref, so a level that is gone reads as empty.
#pragma once

#include <vector>

#include "host/core/ref.h"

namespace duorun {

class FinishMultiplierComponent;
class FinishPlayerBehaviour;
class GameObject;
class LevelSpawner;
class ObstacleBehaviour;
class PlayerBehaviour;
class World;

class LevelContents {
public:
    // Looks for the spawner's current level; when it is another one than last time, gathers
    // its parts anew. True when the level changed.
    bool Follow(World& world);

    GameObject* Level() const;
    PlayerBehaviour* Player() const;
    FinishPlayerBehaviour* Finish() const;
    // Obstacles of the track, in hierarchy order (the finish blocks are not among them).
    const std::vector<Ref<ObstacleBehaviour>>& Obstacles() const { return obstacles_; }
    const std::vector<Ref<FinishMultiplierComponent>>& Blocks() const { return blocks_; }

private:
    Ref<LevelSpawner> spawner_;
    Ref<GameObject> level_;
    Ref<PlayerBehaviour> player_;
    Ref<FinishPlayerBehaviour> finish_;
    std::vector<Ref<ObstacleBehaviour>> obstacles_;
    std::vector<Ref<FinishMultiplierComponent>> blocks_;
};

}  // namespace duorun
