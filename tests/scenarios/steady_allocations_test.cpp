// Long play in every mode allocates nothing once the program has started, played as the
// program plays (preloader, bot, narrator): 50 levels of the levels and scenes modes, ten
// minutes of the endless mode. The start ends with the first level's start and the preloader
// scene's unload, which comes a little later, in play. Held strictly for every frame of play
// after that: every frame that begins and ends in Playing, apart from the frame a level starts
// in. The frames around a level's end are counted and printed, not held: the end (the frame
// a level is won or lost, and the end screen until the level is completed), and the change
// of level (from the frame the level is completed and its content destroyed to the frame the
// next one starts, its content made and its pools prepared).
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "game/game_session.h"
#include "game/play_narrator.h"
#include "game/runner_bot.h"
#include "host/core/log.h"
#include "host/core/world.h"
#include "level_flow/level_manager.h"
#include "support/allocation_counter.h"

namespace duorun {
namespace {

using State = LevelManager::LevelStateType;

// Keeps no line, as the program's headless run prints none of the ports' info lines.
class QuietSink : public LogSink {
public:
    void Write(LogLevel, std::string_view) override {}
};

struct Case {
    const char* name;
    GameSession::Mode mode;
    // levels to finish, or (endless) seconds of play
    int levels;
    int seconds;
};

// What the frames after the first level's start allocated, by kind of frame.
struct Made {
    long play = 0;
    long end = 0;
    long change = 0;
    long playFrames = 0;
    // allocations in play, per level
    std::map<int, long> playByLevel;
};

TEST(SteadyAllocations, NoModeAllocatesInPlayAfterTheFirstLevelStarts) {
    if (!testing::kCountsAllocations) GTEST_SKIP() << "allocations are not counted here";
    const Case cases[] = {
        {"levels", GameSession::Mode::Levels, 50, 0},
        {"scenes", GameSession::Mode::Scenes, 50, 0},
        {"endless", GameSession::Mode::Endless, 0, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        world.GetLog().SetSink(std::make_shared<QuietSink>());
        GameSession::Options options;
        options.mode = c.mode;
        options.startAtPreloader = true;
        GameSession session(world, options);
        constexpr float kFrame = 1.0f / 60.0f;
        for (int i = 0; i < 600 && !session.Ready(); ++i) world.Step(kFrame);
        ASSERT_TRUE(session.Ready());
        RunnerBot bot(world, RunnerBot::Options{});
        PlayNarrator narrator(world, [](const std::string&) {});
        LevelManager& levels = session.Levels();
        // Raised in the frame: the level completed, and the next one started.
        bool completed = false;
        bool started = false;
        const int key = 0;
        levels.OnLevelComplete.Add(&key, [&] { completed = true; });
        levels.OnLevelStart.Add(&key, [&] { started = true; });

        const long frames = c.levels > 0 ? 60L * 180 * c.levels : 60L * c.seconds;
        bool counting = false;
        bool changing = false;
        Made made;
        for (long i = 0; i < frames; ++i) {
            if (c.levels > 0 && narrator.LevelsCompleted() >= c.levels) break;
            const State before = levels.LevelState();
            completed = started = false;
            const long at = testing::AllocationCount();
            bot.BeforeStep();
            world.Step(kFrame);
            narrator.AfterStep();
            const long count = testing::AllocationCount() - at;
            const State after = levels.LevelState();
            if (!counting) {
                counting = after == State::Playing && !world.FindScene("Preloader");
                continue;
            }
            changing = changing || completed;
            if (changing) {
                made.change += count;
                changing = !started;
            } else if (before == State::Playing && after == State::Playing && !started) {
                made.play += count;
                ++made.playFrames;
                if (count > 0) made.playByLevel[levels.Level()] += count;
            } else {
                made.end += count;
            }
        }
        levels.OnLevelComplete.Remove(&key);
        levels.OnLevelStart.Remove(&key);
        ASSERT_TRUE(counting) << "the first level never started, or the preloader stayed";
        if (c.levels > 0) {
            EXPECT_EQ(narrator.LevelsCompleted(), c.levels);
        }
        EXPECT_GT(made.playFrames, 0);
        std::string where;
        for (const auto& [level, count] : made.playByLevel)
            where += " level " + std::to_string(level) + ": " + std::to_string(count) + ";";
        EXPECT_EQ(made.play, 0) << "allocations in " << made.playFrames
                                << " frames of play:" << where;
        std::printf("%s: %ld frames of play allocate %ld; level ends %ld, level changes %ld\n",
                    c.name, made.playFrames, made.play, made.end, made.change);
    }
}

}  // namespace
}  // namespace duorun
