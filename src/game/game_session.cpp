/*
 * Builds a playable game in a world from an ordered list of content files. The constructor picks
 * the list by mode, registers the scenes, and then either starts the preloader and returns or
 * loads the same list on the spot. The two ways report errors differently: the direct load throws
 * from the constructor, while the preloader route stores the text in a shared string that
 * ThrowIfLoadFailed turns into an exception later.
 */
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
#include "ui/preloader_manager.h"

namespace duorun {

std::filesystem::path GameSession::DefaultDataDir() {
    // An empty DUORUN_DATA counts as unset, and the folder compiled into the program is used.
    if (const char* dir = std::getenv("DUORUN_DATA"); dir && *dir) return dir;
    return DUORUN_DATA_DIR;
}

GameSession::GameSession(World& world, const Options& options) : world_(world) {
    world.MakeCurrent();
    // Seeded before the content is loaded, so that random draws made while loading repeat with the
    // seed too.
    world.GetRandom().InitState(options.seed);
    world.Get<InputState>().SetScreen(options.screenWidth, options.screenHeight, options.screenDpi);
    // The shared materials come first: every level and scene draws with them.
    std::vector<std::filesystem::path> files{options.dataDir / kMaterialsFile,
                                             options.dataDir / kSkinsFile};
    const char* scene = kGameSceneFile;
    const char* mode = kLevelsModeFile;
    switch (options.mode) {
        case Mode::Levels:
            for (auto& level : ContentFilesIn(options.dataDir / kLevelsFolder))
                files.push_back(std::move(level));
            break;
        // No templates are listed here; the levels of this mode are added below as scenes of their
        // own.
        case Mode::Scenes:
            mode = kScenesModeFile;
            break;
        case Mode::Endless:
            mode = kEndlessModeFile;
            for (auto& piece : ContentFilesIn(options.dataDir / kPiecesFolder))
                files.push_back(std::move(piece));
            break;
    }
    files.push_back(options.dataDir / scene);
    files.push_back(options.dataDir / mode);
    files.push_back(options.dataDir / kScreensFile);
    files.push_back(options.dataDir / kSoundsFile);
    files.push_back(options.dataDir / kPlayerScreensFile);

    // The build list: the preloader, the game scene made of the files above, then the level
    // scenes (which the scene loader loads by name).
    SceneManager& scenes = world.Get<SceneManager>();
    // The order of these calls matters: the preloader has to be build number 0 and the game scene
    // 1, so new scenes belong after them.
    scenes.AddScene("Preloader", (options.dataDir / kPreloaderSceneFile).string());
    // This runs after the constructor has returned, so it holds its own copy of the file list and
    // a share of the error string. The world is held by reference and must outlive the scene list.
    scenes.AddScene("Game", [&world, files, error = loadError_](Scene& staging) {
        // one parser, with its buffers, for all the files
        KeepContentParser keep(world);
        for (const std::filesystem::path& path : files) {
            LoadResult result = LoadContentFile(world, path.string(), &staging);
            if (!result.Ok()) {
                // Reported once, by ThrowIfLoadFailed.
                *error = result.error->ToString();
                return;
            }
        }
    });
    if (options.mode == Mode::Scenes) {
        for (const auto& level : ContentFilesIn(options.dataDir / kSceneLevelsFolder))
            scenes.AddScene(level.stem().string(), level.string());
    }
    if (options.startAtPreloader) {
        preloaderLoad_ = scenes.LoadSceneAsync(PreloaderManager::kPreloaderSceneBuildNumber,
                                               LoadSceneMode::Single);
        return;
    }

    KeepContentParser keep(world);
    for (const std::filesystem::path& path : files) {
        // The first file that fails ends the load; nothing here takes back the files loaded before
        // it.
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
    // With the error code a missing folder gives an empty loop instead of an exception. Subfolders
    // are not entered.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.is_regular_file() && entry.path().extension() == ".json")
            files.push_back(entry.path());
    // Directory order is unspecified, so sorting is what makes the load order the same on every
    // machine.
    std::sort(files.begin(), files.end());
    return files;
}

bool GameSession::Ready() const {
    // The null tests come first because the state is read through the instance.
    return LevelManager::Instance() && ScoreManager::Instance() &&
           LevelManager::Instance()->LevelState() == LevelManager::LevelStateType::NotPlaying;
}

void GameSession::ThrowIfLoadFailed() const {
    if (!loadError_->empty()) throw GameContentError(*loadError_);
    // The preloader's own scene that does not load leaves nothing to load the game.
    if (preloaderLoad_.Valid() && !preloaderLoad_.Error().empty())
        throw GameContentError(preloaderLoad_.Error());
    const PreloaderManager* preloader = world_.FindFirstObjectOfType<PreloaderManager>();
    if (preloader && !preloader->LoadOperation().Error().empty())
        throw GameContentError(preloader->LoadOperation().Error());
}

// Needs the manager to exist: after a direct load that holds at once, after a preloader start only
// once Ready() has been true.
LevelManager& GameSession::Levels() const {
    return *LevelManager::Instance();
}
ScoreManager& GameSession::Score() const {
    return *ScoreManager::Instance();
}

}  // namespace duorun
