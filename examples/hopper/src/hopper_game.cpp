/*
 * Assembles the game in a world. The world is made current, seeded and given its screen size
 * before any content loads, and the files then load in the order ContentFiles gives. The first
 * file that fails ends construction with an exception.
 */
#include "hopper_game.h"

#include <algorithm>
#include <system_error>

#include "host/content/content.h"
#include "host/core/world.h"
#include "host/ui/screen_input.h"
#include "level_flow/level_manager.h"
#include "level_flow/score_manager.h"

namespace hopper {

using namespace duorun;

std::vector<std::filesystem::path> HopperGame::ContentFiles(const Options& options) {
    const std::filesystem::path& shared = options.sharedDir;
    const std::filesystem::path& own = options.dataDir;
    std::vector<std::filesystem::path> files{shared / "materials.json", own / "materials.json",
                                             shared / "skins" / "skins.json"};
    std::vector<std::filesystem::path> levels;
    std::error_code error;
    // With the error code, a directory that cannot be opened gives no levels here instead of
    // throwing.
    for (const auto& entry : std::filesystem::directory_iterator(own / "levels", error))
        if (entry.is_regular_file() && entry.path().extension() == ".json")
            levels.push_back(entry.path());
    // Directory order is unspecified, so the paths are sorted to load alike everywhere. The order
    // is by text: Hop02 comes before Hop10, but Hop2 would come after it.
    std::sort(levels.begin(), levels.end());
    files.insert(files.end(), levels.begin(), levels.end());
    files.push_back(own / "scenes" / "game.json");
    files.push_back(shared / "scenes" / "screens.json");
    return files;
}

HopperGame::HopperGame(World& world, const Options& options) {
    world.MakeCurrent();
    world.GetRandom().InitState(options.seed);
    world.Get<InputState>().SetScreen(options.screenWidth, options.screenHeight, options.screenDpi);
    for (const std::filesystem::path& path : ContentFiles(options)) {
        LoadResult result = LoadContentFile(world, path.string());
        if (!result.Ok()) throw HopperContentError(result.error->ToString());
    }
    // Levels and Score dereference these instances without a check and rely on this one.
    if (!LevelManager::Instance() || !ScoreManager::Instance())
        throw HopperContentError((options.dataDir / "scenes" / "game.json").string() +
                                 ": the game scene has no LevelManager or no ScoreManager");
}

LevelManager& HopperGame::Levels() const {
    return *LevelManager::Instance();
}

ScoreManager& HopperGame::Score() const {
    return *ScoreManager::Instance();
}

}  // namespace hopper
