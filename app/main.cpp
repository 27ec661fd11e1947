// duorun: plays the game headless and prints what happens.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "game/level_cycle_driver.h"
#include "host/preferences.h"
#include "host/world.h"
#include "level_flow/level_manager.h"

namespace {

using duorun::LevelManager;

struct Options {
    std::string prefs;
    int levels = 3;
    int seed = 1;
};

// Prints the level cycle as it happens.
class Narrator {
public:
    Narrator(duorun::World& world, LevelManager& manager) : world_(world), manager_(manager) {
        manager.OnLevelStateChanged.Add(this, [this](LevelManager::LevelStateType s) {
            Say(std::string("state ") + duorun::ToString(s));
        });
        Hook(manager.OnLevelInit, "level init");
        Hook(manager.OnLevelAwake, "level awake");
        Hook(manager.OnLevelStart, "level start");
        Hook(manager.OnLevelWin, "level won");
        Hook(manager.OnLevelLose, "level lost");
        Hook(manager.OnLevelComplete, "level complete");
        Hook(manager.OnLevelChange(), "level number changed");
    }

    int Completed() const { return completed_; }

private:
    void Hook(duorun::Event<>& e, const char* what) {
        e.Add(this, [this, what] {
            if (std::string_view(what) == "level complete") ++completed_;
            Say(what);
        });
    }
    void Say(const std::string& what) {
        std::printf("[%7.2fs] level %d: %s\n", world_.GetTime().TimeSinceStart(), manager_.Level(),
                    what.c_str());
    }

    duorun::World& world_;
    LevelManager& manager_;
    int completed_ = 0;
};

int Run(const Options& options) {
    duorun::World world;
    world.GetRandom().InitState(options.seed);
    const std::filesystem::path prefsPath =
        options.prefs.empty() ? duorun::FilePreferences::DefaultPath()
                              : std::filesystem::path(options.prefs);
    world.SetPreferences(std::make_unique<duorun::FilePreferences>(prefsPath, world.GetLog()));

    auto& manager = world.CreateObject("LevelManager").AddComponent<LevelManager>();
    world.CreateObject("Player").AddComponent<duorun::LevelCycleDriver>();
    std::printf("duorun: starting at level %d (progress kept in %s)\n", manager.Level(),
                prefsPath.c_str());
    Narrator narrator(world, manager);

    constexpr float kFrame = 1.0f / 60.0f;
    // A generous cap, so that a stuck cycle ends instead of spinning.
    const long maxFrames = 60L * 60 * 10 * (options.levels + 1);
    for (long frame = 0; frame < maxFrames && narrator.Completed() < options.levels; ++frame)
        world.Step(kFrame);

    world.Quit();
    std::printf("stored level: %d\n", world.Prefs().GetInt(duorun::LevelTracker::LEVEL_KEY, 1));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"duorun: the two-colour runner, played headless"};
    Options options;
    app.add_option("--prefs", options.prefs, "preferences file (default: the user's data folder)");
    app.add_option("--levels", options.levels, "levels to play")->check(CLI::Range(1, 100000));
    app.add_option("--seed", options.seed, "seed of the shared random generator");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << "duorun: " << e.what() << " (see --help)\n";
        return 2;
    }
    try {
        return Run(options);
    } catch (const duorun::PreferencesError& e) {
        std::cerr << "duorun: " << e.what() << '\n';
        return 1;
    }
}
