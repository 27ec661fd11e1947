// HopperGame: the hopper game assembled in a world: the shared materials, skins and screens that
// duorun installs, then the game's own materials, level templates and game scene. The program
// and the tests start the game through it.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <vector>

namespace duorun {
class World;
class LevelManager;
class ScoreManager;
}  // namespace duorun

namespace hopper {

// A content file could not be loaded; what() names the file, the object and the field.
class HopperContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class HopperGame {
public:
    struct Options {
        // the game's own content
        std::filesystem::path dataDir = HOPPER_DATA_DIR;
        // what duorun installs for games to start from
        std::filesystem::path sharedDir = DUORUN_SHARED_DATA_DIR;
        int seed = 1;
        int screenWidth = 1080;
        int screenHeight = 1920;
        float screenDpi = 440.0f;
    };

    // Loads the game into `world`; the first Step prepares the first level. Throws
    // HopperContentError when a file fails to load (each file loads whole or not at all).
    HopperGame(duorun::World& world, const Options& options);

    duorun::LevelManager& Levels() const;
    duorun::ScoreManager& Score() const;

    // The files loaded, in order.
    static std::vector<std::filesystem::path> ContentFiles(const Options& options);
};

}  // namespace hopper
