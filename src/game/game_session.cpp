#include "game/game_session.h"

#include <cstdlib>

#include "host/content/content.h"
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
    for (const char* file : {kLevelsFile, kGameSceneFile}) {
        const std::filesystem::path path = options.dataDir / file;
        LoadResult result = LoadContentFile(world, path.string());
        if (!result.Ok()) throw GameContentError(result.error->ToString());
    }
    if (!LevelManager::Instance() || !ScoreManager::Instance())
        throw GameContentError((options.dataDir / kGameSceneFile).string() +
                               ": the game scene has no LevelManager or no ScoreManager");
}

LevelManager& GameSession::Levels() const {
    return *LevelManager::Instance();
}
ScoreManager& GameSession::Score() const {
    return *ScoreManager::Instance();
}

}  // namespace duorun
