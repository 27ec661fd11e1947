// Plays one mode as the program plays it (preloader, good bot, narrator, no info lines kept)
// and counts the heap allocations made once the program has started, by kind of frame. The
// start ends with the first level's start and the preloader scene's unload, which comes a
// little later, in play. Then:
// - play: every frame that begins and ends in Playing, apart from the frame a level starts in;
// - end: the frame a level is won or lost, and the end screen until the level is completed;
// - change: from the frame the level is completed and its content destroyed to the frame the
//   next one starts, its content made and its pools prepared.
// Needs the allocation counter linked into the binary.
#pragma once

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

namespace duorun::testing {

struct PlayedAllocations {
    // whether the program's start ended (the first level started, the preloader went)
    bool started = false;
    int levelsCompleted = 0;
    long play = 0;
    long playFrames = 0;
    long end = 0;
    long endFrames = 0;
    long change = 0;
    long changeFrames = 0;
    // allocations in play, per level that made any
    std::map<int, long> playByLevel;
};

// Keeps no line, as the program's headless run prints none of the ports' info lines.
class DroppingLogSink : public LogSink {
public:
    void Write(LogLevel, std::string_view) override {}
};

// Plays `levels` levels (0: `seconds` of play, as an endless run is played).
inline PlayedAllocations PlayAndCountAllocations(GameSession::Mode mode, int levels, int seconds) {
    using State = LevelManager::LevelStateType;
    PlayedAllocations made;
    World world;
    world.GetLog().SetSink(std::make_shared<DroppingLogSink>());
    GameSession::Options options;
    options.mode = mode;
    options.startAtPreloader = true;
    GameSession session(world, options);
    constexpr float kFrame = 1.0f / 60.0f;
    for (int i = 0; i < 600 && !session.Ready(); ++i) world.Step(kFrame);
    if (!session.Ready()) return made;
    RunnerBot bot(world, RunnerBot::Options{});
    PlayNarrator narrator(world, [](const std::string&) {});
    LevelManager& manager = session.Levels();
    // raised in the frame: the level completed, the next one started
    bool completed = false;
    bool startedLevel = false;
    const int key = 0;
    manager.OnLevelComplete.Add(&key, [&] { completed = true; });
    manager.OnLevelStart.Add(&key, [&] { startedLevel = true; });
    const long frames = levels > 0 ? 60L * 180 * levels : 60L * seconds;
    bool changing = false;
    for (long i = 0; i < frames; ++i) {
        if (levels > 0 && narrator.LevelsCompleted() >= levels) break;
        const State before = manager.LevelState();
        completed = startedLevel = false;
        const long at = AllocationCount();
        bot.BeforeStep();
        world.Step(kFrame);
        narrator.AfterStep();
        const long count = AllocationCount() - at;
        const State after = manager.LevelState();
        if (!made.started) {
            made.started = after == State::Playing && !world.FindScene("Preloader");
            continue;
        }
        changing = changing || completed;
        if (changing) {
            made.change += count;
            ++made.changeFrames;
            changing = !startedLevel;
        } else if (before == State::Playing && after == State::Playing && !startedLevel) {
            made.play += count;
            ++made.playFrames;
            if (count > 0) made.playByLevel[manager.Level()] += count;
        } else {
            made.end += count;
            ++made.endFrames;
        }
    }
    manager.OnLevelComplete.Remove(&key);
    manager.OnLevelStart.Remove(&key);
    made.levelsCompleted = narrator.LevelsCompleted();
    return made;
}

}  // namespace duorun::testing
