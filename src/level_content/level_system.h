// LevelSystem: the level loader for games whose levels are separate scenes. While the level
// number is within its list it loads that level's scene (additively, next to the game scene);
// after the last one it draws levels from a pool of playable scenes, at random (its own
// sequence, started from the shared generator seeded with 42 whenever the system is enabled)
// or in list order. The scene
// loaded when the game was last closed is remembered under "lastPlayedRandomLevel" and is the
// first random level after a restart; a lost random level is replayed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/content/scene_manager.h"
#include "host/core/random.h"
#include "host/core/routine.h"
#include "level_content/level_scene_data.h"
#include "level_flow/behaviour_singleton.h"

namespace duorun {

class LevelSystem : public BehaviourSingleton<LevelSystem> {
public:
    static constexpr std::int32_t randomSeed = 42;
    static inline const std::string lastPlayedRandomLevelKey = "lastPlayedRandomLevel";

    // when true, the system loads a level by itself on every level-init
    bool handleGenerationAndCleanUp = true;
    // after the authored levels, take pool entries in list order instead of at random
    bool nonRandomProgressionAfterAllLevelsComplete = false;
    // the authored levels; entry i is level number i + 1
    std::vector<LevelSceneData> levels;

    // Chooses the next level's index, remembers it as the one to replay and starts loading it.
    void LoadLevel();
    // Asks the host to unload the loaded level scene; forgets its name at once.
    void UnloadLevel();
    // Seeds the shared random generator with randomSeed, and starts the system's own sequence
    // of draws from there.
    void InitRandomState();
    // Refills the pool, only when it has run empty.
    void UpdatePlayablePool(bool nonRandom);

    // The scene loaded now / empty when none.
    const std::string& LoadedLevelName() const { return loadedLevelName; }
    const std::vector<std::int32_t>& PlayablePoolIndices() const { return playablePoolIndices; }
    bool IsReplay() const { return isReplay; }
    std::int32_t ReplayRandomIndex() const { return replayRandomIndex; }
    bool HasSavedRandomLevel() const { return hasSavedRandomLevel; }
    // Why the level scene loaded last failed to load / empty while it loads or loaded.
    const std::string& LoadError() const { return ao.Error(); }

    void Reflect(Fields& fields) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnQuit() override;

private:
    void Initialise();
    void OnLevelComplete();
    void OnlevelLose();
    void OnSceneUnloaded() {}
    // The index of the next level / -1 (with an error in the log) when there is none to take.
    int ChooseLevelIndex();
    Routine LevelLoadingRoutine(int levelIndex);
    // Stores the loaded scene's name and flushes; keeps the stored one while none is loaded.
    void StoreLoadedLevel();

    bool hasSavedRandomLevel = false;
    // the load started last / none
    AsyncOperation ao;
    std::string loadedLevelName;
    std::vector<std::int32_t> playablePoolIndices;
    bool isReplay = false;
    std::int32_t replayRandomIndex = 0;
    // The state of the system's own draws, swapped into the shared generator only for a draw:
    // the other users of the generator draw once a frame or once an effect, so their count
    // between two levels depends on the frame rate, and the order of levels must not.
    Random::State randomState{};
};

}  // namespace duorun
