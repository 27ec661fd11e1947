// The narrator over long play: an endless run gathers new pieces again and again, and the
// obstacles already told must stay told without the narrator tripping over its own lists.
#include "game/play_narrator.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/game_session.h"
#include "game/runner_bot.h"
#include "host/core/log.h"
#include "host/core/world.h"
#include "level_flow/level_manager.h"
#include "level_flow/score_manager.h"

namespace duorun {
namespace {

// Minutes of the endless run with the good bot, every line the narrator says kept. The lists
// of told obstacles are rebuilt with every new piece; under AddressSanitizer the old rebuild
// read a list it had just outgrown after about four minutes.
TEST(PlayNarrator, AnEndlessRunTellsEachObstacleOnceOverMinutesOfPieces) {
    World world;
    world.GetLog().SetSink(std::make_shared<CapturingLogSink>());
    GameSession::Options options;
    options.mode = GameSession::Mode::Endless;
    GameSession session(world, options);
    RunnerBot bot(world, RunnerBot::Options{});
    std::vector<std::string> lines;
    PlayNarrator narrator(world, [&](const std::string& line) { lines.push_back(line); });
    const float frame = 1.0f / 60.0f;
    for (int i = 0; i < 60 * 60 * 6; ++i) {
        bot.BeforeStep();
        world.Step(frame);
        narrator.AfterStep();
    }
    ASSERT_EQ(session.Levels().LevelState(), LevelManager::LevelStateType::Playing);
    int passed = 0;
    for (const std::string& line : lines)
        if (line.find("passed a ") != std::string::npos) ++passed;
    EXPECT_EQ(passed, narrator.Current().obstaclesPassed);
    // the good bot passes about 25 obstacles a minute
    EXPECT_GT(passed, 120);
    std::set<std::string> unique(lines.begin(), lines.end());
    EXPECT_EQ(unique.size(), lines.size()) << "a line told twice at the same moment";
}

// A narrator that goes leaves nothing behind on the game's events: the level and the score go
// on raising them, and a listener left over would call into the narrator that went.
TEST(PlayNarrator, LeavesNoListenerOnTheGamesEventsWhenItGoes) {
    World world;
    world.GetLog().SetSink(std::make_shared<CapturingLogSink>());
    GameSession session(world, GameSession::Options{});
    LevelManager& levels = session.Levels();
    ScoreManager* score = ScoreManager::Instance();
    ASSERT_NE(score, nullptr);
    auto counts = [&] {
        return std::vector<std::size_t>{levels.OnLevelStateChanged.Count(),
                                        levels.OnLevelComplete.Count(), levels.OnLevelInit.Count(),
                                        levels.OnLevelStart.Count(), score->OnScoreChange.Count()};
    };
    const std::vector<std::size_t> before = counts();
    {
        PlayNarrator narrator(world, [](const std::string&) {});
        const std::vector<std::size_t> with = counts();
        for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(with[i], before[i] + 1) << i;
    }
    EXPECT_EQ(counts(), before);
}

}  // namespace
}  // namespace duorun
