// duorun: plays the shipped game headless with a bot and prints what happens.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "game/game_session.h"
#include "game/play_narrator.h"
#include "game/runner_bot.h"
#include "host/core/log.h"
#include "host/core/preferences.h"
#include "host/core/world.h"
#include "level_flow/level_manager.h"
#include "level_flow/score_manager.h"

namespace {

using duorun::LevelManager;

struct Options {
    std::string prefs;
    // whether --prefs was given (an empty path given is an error, not the default)
    bool prefsGiven = false;
    int levels = 1;
    int seed = 1;
    std::string bot = "good";
    int framesPerSecond = 60;
};

// Warnings and errors go to standard error; the ports' info lines (haptics, camera shakes)
// would drown the story of the level, so they are left out.
class QuietSink : public duorun::LogSink {
public:
    void Write(duorun::LogLevel level, std::string_view message) override {
        if (level != duorun::LogLevel::Info) console_.Write(level, message);
    }

private:
    duorun::ConsoleLogSink console_;
};

// The preferences file: the one given (the store refuses an empty one), else the default.
std::filesystem::path PrefsPath(const Options& options) {
    if (!options.prefsGiven) return duorun::FilePreferences::DefaultPath();
    return options.prefs;
}

int Run(const Options& options) {
    duorun::World world;
    world.GetLog().SetSink(std::make_shared<QuietSink>());
    const std::filesystem::path prefsPath = PrefsPath(options);
    world.SetPreferences(std::make_unique<duorun::FilePreferences>(prefsPath, world.GetLog()));

    duorun::GameSession::Options sessionOptions;
    sessionOptions.seed = options.seed;
    duorun::GameSession session(world, sessionOptions);
    duorun::RunnerBot::Options botOptions;
    botOptions.skill =
        options.bot == "poor" ? duorun::RunnerBot::Skill::Poor : duorun::RunnerBot::Skill::Good;
    duorun::RunnerBot bot(world, botOptions);
    duorun::PlayNarrator narrator(
        world, [](const std::string& line) { std::printf("%s\n", line.c_str()); });
    std::printf("duorun: starting at level %d (progress kept in %s)\n", session.Levels().Level(),
                prefsPath.c_str());

    const float frame = 1.0f / static_cast<float>(options.framesPerSecond);
    // A level takes well under two minutes; the cap keeps a stuck run from spinning.
    const long maxFrames = static_cast<long>(options.framesPerSecond) * 180L * options.levels;
    for (long i = 0; i < maxFrames && narrator.LevelsCompleted() < options.levels; ++i) {
        bot.BeforeStep();
        world.Step(frame);
        narrator.AfterStep();
    }
    if (narrator.LevelsCompleted() < options.levels)
        std::fprintf(stderr,
                     "duorun: warning: stopped after %ld frames with %d of %d levels done\n",
                     maxFrames, narrator.LevelsCompleted(), options.levels);

    world.Quit();
    std::printf("score: %d, best score: %d, stored level: %d\n", session.Score().Score(),
                session.Score().BestScore(),
                world.Prefs().GetInt(duorun::LevelTracker::LEVEL_KEY, 1));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"duorun: the two-colour runner, played headless by a bot"};
    Options options;
    CLI::Option* prefs = app.add_option("--prefs", options.prefs,
                                        "preferences file (default: the user's data folder)");
    app.add_option("--levels", options.levels, "levels to play")->check(CLI::Range(1, 10000));
    app.add_option("--seed", options.seed, "seed of the shared random generator");
    app.add_option("--bot", options.bot, "good: plays to win; poor: never steers")
        ->check(CLI::IsMember({"good", "poor"}));
    app.add_option("--frames-per-second", options.framesPerSecond, "simulated frame rate")
        ->check(CLI::Range(10, 1000));
    try {
        app.parse(argc, argv);
        options.prefsGiven = prefs->count() > 0;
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
    } catch (const duorun::GameContentError& e) {
        std::cerr << "duorun: cannot load the game: " << e.what() << '\n';
        return 1;
    }
}
