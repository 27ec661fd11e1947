/*
 * Follows the level manager's events to load and unload level scenes. Level init picks an index
 * and starts a routine that waits for the scene; level complete unloads it, and a loss marks the
 * next random choice as a replay. Past the authored list, indices come from a pool that loses an
 * entry when it is taken and is refilled once empty. The name of the loaded scene is written to
 * the preferences on disable and on quit, and the next enable looks for it.
 */
#include "level_content/level_system.h"

#include <algorithm>

#include "host/content/type_registry.h"
#include "host/core/log.h"
#include "host/core/preferences.h"
#include "host/core/reflect.h"
#include "host/core/world.h"
#include "level_flow/level_manager.h"
#include "level_flow/score_manager.h"

namespace duorun {

void LevelSceneData::Reflect(Fields& f) {
    f("NotPlayableAfterComplete", NotPlayableAfterComplete);
    f("BiomIndex", BiomIndex);
    f("SceneName", SceneName);
}

void LevelSystem::OnEnable() {
    InitRandomState();
    hasSavedRandomLevel = GetWorld().Prefs().HasKey(lastPlayedRandomLevelKey);
    LevelManager* manager = LevelManager::Instance();
    if (!manager) return;
    if (handleGenerationAndCleanUp) manager->OnLevelInit.Add(this, &LevelSystem::Initialise);
    manager->OnLevelComplete.Add(this, &LevelSystem::OnLevelComplete);
    manager->OnLevelLose.Add(this, &LevelSystem::OnlevelLose);
}

void LevelSystem::OnDisable() {
    if (LevelManager* manager = LevelManager::Instance()) {
        // Tests the same flag as OnEnable, so the flag has to keep its value while the system is
        // enabled for the two calls to pair up.
        if (handleGenerationAndCleanUp) manager->OnLevelInit.Remove(this, &LevelSystem::Initialise);
        manager->OnLevelComplete.Remove(this, &LevelSystem::OnLevelComplete);
        manager->OnLevelLose.Remove(this, &LevelSystem::OnlevelLose);
    }
    StoreLoadedLevel();
}

void LevelSystem::OnQuit() {
    BehaviourSingleton::OnQuit();
    StoreLoadedLevel();
}

void LevelSystem::StoreLoadedLevel() {
    PreferencesStore& prefs = GetWorld().Prefs();
    // An empty name is not written, so quitting between two levels leaves the earlier entry in
    // place.
    if (!loadedLevelName.empty()) prefs.SetString(lastPlayedRandomLevelKey, loadedLevelName);
    prefs.Flush();
}

void LevelSystem::InitRandomState() {
    Random& shared = GetWorld().GetRandom();
    shared.InitState(randomSeed);
    randomState = shared.GetState();
}

void LevelSystem::Initialise() {
    if (LevelManager* manager = LevelManager::Instance()) manager->SetProgress(0.0f);
    LoadLevel();
}

void LevelSystem::OnLevelComplete() {
    LevelManager* manager = LevelManager::Instance();
    if (manager && manager->LevelState() == LevelManager::LevelStateType::Lost)
        if (ScoreManager* score = ScoreManager::Instance()) score->SetScore(0);
    UnloadLevel();
}

void LevelSystem::OnlevelLose() {
    isReplay = true;
}

void LevelSystem::UpdatePlayablePool(bool nonRandom) {
    if (!playablePoolIndices.empty()) return;
    const int level = LevelManager::Instance() ? LevelManager::Instance()->Level() : 1;
    const int count = static_cast<int>(levels.size());
    // room for every level once, so that refilling the pool at a change does not grow it
    playablePoolIndices.reserve(levels.size());
    for (int i = 0; i < count; ++i) {
        // In list order the pool starts at the level's own place in the cycle: with 5 playable
        // levels, level 7 gives (7 - 1) % 5 = 1, so indices 1 to 4 serve levels 7 to 10 and the
        // refill at level 11 starts from 0 again. An empty list never reaches the division.
        const bool position = !nonRandom || i >= (level - 1) % count;
        // Once the level is past the list, level < count is false and entries marked
        // NotPlayableAfterComplete stay out.
        const bool playable = !levels[static_cast<std::size_t>(i)].NotPlayableAfterComplete ||
                              (level < count && i >= level - 1);
        if (position && playable) playablePoolIndices.push_back(i);
    }
}

int LevelSystem::ChooseLevelIndex() {
    const int level = LevelManager::Instance() ? LevelManager::Instance()->Level() : 1;
    const int count = static_cast<int>(levels.size());
    if (level >= 1 && level <= count) return level - 1;
    auto takeFirst = [this]() {
        if (playablePoolIndices.empty()) return -1;
        const int index = playablePoolIndices.front();
        playablePoolIndices.erase(playablePoolIndices.begin());
        return index;
    };
    int index = -1;
    if (nonRandomProgressionAfterAllLevelsComplete) {
        UpdatePlayablePool(true);
        index = takeFirst();
    } else {
        UpdatePlayablePool(false);
        Random& shared = GetWorld().GetRandom();
        const Random::State saved = shared.GetState();
        shared.SetState(randomState);
        // Drawn before the choice is known, so a saved or replayed level also uses up one draw.
        // With an empty pool the result is not used.
        const int r = shared.Range(0, static_cast<int>(playablePoolIndices.size()));
        randomState = shared.GetState();
        shared.SetState(saved);
        if (hasSavedRandomLevel) {
            // Cleared at first use, so the stored scene is considered for one choice only; later
            // ones go on to the replay or the draw.
            hasSavedRandomLevel = false;
            const std::string saved = GetWorld().Prefs().GetString(lastPlayedRandomLevelKey, "");
            auto entry = std::find_if(levels.begin(), levels.end(), [&](const LevelSceneData& d) {
                return d.SceneName == saved;
            });
            if (entry != levels.end()) {
                index = static_cast<int>(entry - levels.begin());
                // Taking the saved level out of the pool keeps it from being drawn again before
                // the next refill. It may not be in the pool, which the log shows as position -1.
                auto at = std::find(playablePoolIndices.begin(), playablePoolIndices.end(), index);
                const long position =
                    at == playablePoolIndices.end() ? -1 : at - playablePoolIndices.begin();
                GetWorld().GetLog().Info("level system: the saved level is at pool position " +
                                         std::to_string(position));
                if (at != playablePoolIndices.end()) playablePoolIndices.erase(at);
            } else {
                // The stored name matches no entry of the list, so the first pool entry is taken
                // instead.
                index = takeFirst();
            }
        } else if (isReplay) {
            index = replayRandomIndex;
            isReplay = false;
        } else if (!playablePoolIndices.empty()) {
            index = playablePoolIndices[static_cast<std::size_t>(r)];
            playablePoolIndices.erase(playablePoolIndices.begin() + r);
        }
    }
    if (index < 0)
        GetWorld().GetLog().Error(
            "level system: no playable level scene for level " + std::to_string(level) +
            " (every entry is marked NotPlayableAfterComplete, or the list is empty)");
    return index;
}

void LevelSystem::LoadLevel() {
    const int index = ChooseLevelIndex();
    if (index < 0) return;
    replayRandomIndex = index;
    StartRoutine(LevelLoadingRoutine(index));
}

Routine LevelSystem::LevelLoadingRoutine(int levelIndex) {
    // A copy, because the routine runs over several frames and still needs the name after the load
    // ends.
    const std::string name = levels[static_cast<std::size_t>(levelIndex)].SceneName;
    ao = GetWorld().Get<SceneManager>().LoadSceneAsync(name);
    while (ao.Progress() < 1.0f) co_await NextFrame();
    if (!ao.Error().empty()) co_return;  // the scene manager has logged it
    // Set only after a successful load, so UnloadLevel and StoreLoadedLevel work with the name of
    // a scene that did load.
    loadedLevelName = name;
}

void LevelSystem::UnloadLevel() {
    if (loadedLevelName.empty()) return;
    GetWorld()
        .Get<SceneManager>()
        .UnloadSceneAsync(loadedLevelName)
        .OnCompleted([this] { OnSceneUnloaded(); }, this);
    // Cleared without waiting for the unload to finish, so a second call returns early instead of
    // asking for the same scene again.
    loadedLevelName.clear();
}

void LevelSystem::Reflect(Fields& f) {
    f("handleGenerationAndCleanUp", handleGenerationAndCleanUp);
    f("nonRandomProgressionAfterAllLevelsComplete", nonRandomProgressionAfterAllLevelsComplete);
    f("levels", levels);
}

DUORUN_REGISTER_COMPONENT(LevelSystem)

}  // namespace duorun
