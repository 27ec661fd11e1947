// GameSession: the shipped game assembled in a world: the game's types registered, the level
// templates and the game scene loaded from data/, the screen set up. The program, the
// scenario tests and the benchmarks all start the game through it.
#pragma once

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/content/scene_manager.h"

namespace duorun {

class World;
class LevelManager;
class ScoreManager;

// A content file of the shipped game could not be loaded; what() names the file, the object
// and the field.
class GameContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class GameSession {
public:
    // How the game comes by its levels.
    enum class Mode {
        // generated from the level templates of data/levels, one per level number
        Levels,
        // loaded as level scenes (data/scenes/scene_levels) by the scene loader
        Scenes,
        // one endless run whose pieces (data/pieces) are generated ahead of the player
        Endless,
    };

    struct Options {
        Mode mode = Mode::Levels;
        // where the shipped content lives
        std::filesystem::path dataDir = DefaultDataDir();
        // seed of the shared random generator
        int seed = 1;
        int screenWidth = 1080;
        int screenHeight = 1920;
        float screenDpi = 440.0f;
        // Start as the program does, at the preloader scene (build number 0), which loads the
        // game scene (build number 1) over the first frames; otherwise the game scene is
        // loaded at once.
        bool startAtPreloader = false;
    };

    // Loads the game into `world`; the first Step initialises the first level. Throws
    // GameContentError when a file fails to load; each file loads whole or not at all. Started
    // at the preloader, it only asks for the preloader scene: the game is there once Ready(),
    // and ThrowIfLoadFailed() reports a file that failed on the way.
    GameSession(World& world, const Options& options);

    // The managers are there and the first level is prepared.
    bool Ready() const;
    // Throws GameContentError when loading the game scene through the preloader failed.
    void ThrowIfLoadFailed() const;

    World& GetWorld() const { return world_; }
    LevelManager& Levels() const;
    ScoreManager& Score() const;

    // The data folder next to the program's sources, unless DUORUN_DATA is set.
    static std::filesystem::path DefaultDataDir();

    // The folders of templates, loaded (in file-name order) before the game scene, and the
    // game scene of each mode, relative to the data folder.
    static constexpr const char* kLevelsFolder = "levels";
    static constexpr const char* kPiecesFolder = "pieces";
    static constexpr const char* kSceneLevelsFolder = "scenes/scene_levels";
    // the materials every level and scene draws with, loaded first
    static constexpr const char* kMaterialsFile = "materials.json";
    // the skins and their tags, which the game scene's skins manager and setters name
    static constexpr const char* kSkinsFile = "skins/skins.json";
    static constexpr const char* kGameSceneFile = "scenes/game.json";
    // What each mode adds to the game scene, loaded right after it.
    static constexpr const char* kLevelsModeFile = "scenes/levels_mode.json";
    static constexpr const char* kScenesModeFile = "scenes/scenes_mode.json";
    static constexpr const char* kEndlessModeFile = "scenes/endless_mode.json";
    // The screens, loaded into the game scene after it in every mode, and the preloader's scene.
    static constexpr const char* kScreensFile = "scenes/screens.json";
    static constexpr const char* kPreloaderSceneFile = "scenes/preloader.json";
    // The sound manager with the cue of every moment of play, and the screens over the game
    // (pause, settings, the first-time hint), loaded after the screens in every mode.
    static constexpr const char* kSoundsFolder = "sounds";
    static constexpr const char* kSoundsFile = "sounds/sounds.json";
    static constexpr const char* kPlayerScreensFile = "scenes/player_screens.json";

    // The JSON files of a folder of the data folder, in name order / empty when it has none.
    static std::vector<std::filesystem::path> ContentFilesIn(const std::filesystem::path& folder);

private:
    World& world_;
    // what failed while the preloader loaded the game scene / empty
    std::shared_ptr<std::string> loadError_ = std::make_shared<std::string>();
    // the preloader scene's own load, when the session starts there
    AsyncOperation preloaderLoad_;
};

}  // namespace duorun
