#include "game/game_session.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

#include "host/content/content.h"
#include "host/content/scene_manager.h"
#include "host/content/type_registry.h"
#include "host/core/world.h"
#include "host/ui/screen_input.h"
#include "level_flow/level_manager.h"
#include "level_flow/score_manager.h"

namespace duorun {

std::filesystem::path GameSession::DefaultDataDir() {
    if (const char* dir = std::getenv("DUORUN_DATA"); dir && *dir) return dir;
    return DUORUN_DATA_DIR;
}

GameSession::GameSession(World& world, const Options& options) : world_(world) {
    world.MakeCurrent();
    world.GetRandom().InitState(options.seed);
    world.Get<InputState>().SetScreen(options.screenWidth, options.screenHeight, options.screenDpi);
    // The shared materials come first: every level and scene draws with them.
    std::vector<std::filesystem::path> files{options.dataDir / kMaterialsFile};
    const char* scene = kGameSceneFile;
    switch (options.mode) {
        case Mode::Levels:
            for (auto& level : ContentFilesIn(options.dataDir / kLevelsFolder))
                files.push_back(std::move(level));
            break;
        case Mode::Scenes: {
            scene = kScenesGameSceneFile;
            SceneManager& scenes = world.Get<SceneManager>();
            for (const auto& level : ContentFilesIn(options.dataDir / kSceneLevelsFolder))
                scenes.AddScene(level.stem().string(), level.string());
            break;
        }
        case Mode::Endless:
            scene = kEndlessGameSceneFile;
            for (auto& piece : ContentFilesIn(options.dataDir / kPiecesFolder))
                files.push_back(std::move(piece));
            break;
    }
    files.push_back(options.dataDir / scene);
    for (const std::filesystem::path& path : files) {
        LoadResult result = LoadContentFile(world, path.string());
        if (!result.Ok()) throw GameContentError(result.error->ToString());
    }
    if (!LevelManager::Instance() || !ScoreManager::Instance())
        throw GameContentError((options.dataDir / scene).string() +
                               ": the game scene has no LevelManager or no ScoreManager");
}

std::vector<std::filesystem::path> GameSession::ContentFilesIn(
    const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.is_regular_file() && entry.path().extension() == ".json")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

LevelManager& GameSession::Levels() const {
    return *LevelManager::Instance();
}
ScoreManager& GameSession::Score() const {
    return *ScoreManager::Instance();
}

}  // namespace duorun
