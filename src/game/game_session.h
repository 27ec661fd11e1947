// GameSession: the shipped game assembled in a world: the game's types registered, the level
// templates and the game scene loaded from data/, the screen set up. The program, the
// scenario tests and the benchmarks all start the game through it.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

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
    struct Options {
        // where the shipped content lives
        std::filesystem::path dataDir = DefaultDataDir();
        // seed of the shared random generator
        int seed = 1;
        int screenWidth = 1080;
        int screenHeight = 1920;
        float screenDpi = 440.0f;
    };

    // Loads the game into `world`; the first Step initialises the first level. Throws
    // GameContentError when a file fails to load; each file loads whole or not at all.
    GameSession(World& world, const Options& options);

    World& GetWorld() const { return world_; }
    LevelManager& Levels() const;
    ScoreManager& Score() const;

    // The data folder next to the program's sources, unless DUORUN_DATA is set.
    static std::filesystem::path DefaultDataDir();

    // The content files, in load order, relative to the data folder.
    static constexpr const char* kLevelsFile = "levels/level_01.json";
    static constexpr const char* kGameSceneFile = "scenes/game.json";

private:
    World& world_;
};

}  // namespace duorun
