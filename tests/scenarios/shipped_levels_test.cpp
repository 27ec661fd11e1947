// The shipped game's levels: the template of every level number is pinned, and the good bot
// plays the first twelve levels in one run.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/game_session.h"
#include "game/play_narrator.h"
#include "game/runner_bot.h"
#include "host/core/log.h"
#include "host/core/world.h"
#include "level_content/level_generation_manager.h"
#include "level_content/level_info.h"
#include "level_flow/level_manager.h"
#include "level_flow/score_manager.h"

namespace duorun {
namespace {

using State = LevelManager::LevelStateType;

// Builds a new world and session at each call, so calling it twice shows whether the order depends
// on anything left from an earlier run. It asks for templates by number and plays nothing.
std::vector<std::string> TemplatesOfLevels(int count) {
    World world;
    GameSession session(world, GameSession::Options{});
    std::vector<std::string> names;
    for (int level = 1; level <= count; ++level) {
        GameObject* t = LevelGenerationManager::Instance()->GetTemplate(level);
        // A missing template becomes a visible entry, so the names after it keep their places in
        // the comparison.
        names.push_back(t ? t->Name() : "(none)");
    }
    return names;
}

TEST(ShippedLevels, TheTemplateOfEachLevelNumberIsPinned) {
    // clang-format off
    const std::vector<std::string> golden = {
        "Level01", "Level02", "Level03", "Level04", "Bonus01",  // levels 1-5
        "Level05", "Level06", "Level07", "Level08", "Bonus02",  // levels 6-10
        "Level09", "Level10", "Level02", "Level06", "Bonus01",  // levels 11-15
        "Level01", "Level08", "Level04", "Level09", "Bonus02",  // levels 16-20
        "Level07", "Level10", "Level02", "Level03", "Bonus01",  // levels 21-25
        "Level04", "Level08", "Level06", "Level05", "Bonus02",  // levels 26-30
        "Level01", "Level10", "Level02", "Level09", "Bonus01",  // levels 31-35
        "Level07", "Level06", "Level03", "Level04", "Bonus02",  // levels 36-40
        "Level01", "Level10", "Level07", "Level02", "Bonus01",  // levels 41-45
        "Level03", "Level09", "Level06", "Level04", "Bonus02",  // levels 46-50
    };
    // clang-format on
    EXPECT_EQ(TemplatesOfLevels(50), golden);
    EXPECT_EQ(TemplatesOfLevels(50), golden) << "the same in every run";
}

TEST(ShippedLevels, TheGoodBotPlaysLevelsOneToTwelveInOneRun) {
    World world;
    auto log = std::make_shared<CapturingLogSink>();
    world.GetLog().SetSink(log);
    GameSession session(world, GameSession::Options{});
    RunnerBot bot(world, {});
    std::vector<std::string> lines;
    PlayNarrator narrator(world, [&](const std::string& line) { lines.push_back(line); });
    LevelManager& levels = session.Levels();

    std::set<std::string> seen;
    int won = 0;
    const float frame = 1.0f / 60.0f;
    // Starts as Playing so that the first ready screen counts as a change, which brings level 1
    // into the checks and into the set of names.
    State last = State::Playing;
    // The limit is 43,200 frames, which is twelve minutes of play at 60 frames a second for all
    // twelve levels together.
    for (long i = 0; i < 60L * 60 * 12 && narrator.LevelsCompleted() < 12; ++i) {
        bot.BeforeStep();
        world.Step(frame);
        narrator.AfterStep();
        const State state = levels.LevelState();
        // Counts the change into Won, since the state lasts for several frames while the end
        // screen is up.
        if (state == State::Won && last != State::Won) ++won;
        if (state == State::NotPlaying && last != State::NotPlaying) {
            // a new level waits on the ready screen: it is the current level's, with no
            // progress shown, and the previous level's memory is gone
            GameObject* level = LevelGenerationManager::Instance()->GetLevel();
            ASSERT_NE(level, nullptr) << "level " << levels.Level();
            EXPECT_EQ(level->GetComponent<LevelInfo>()->Level(), levels.Level());
            EXPECT_FLOAT_EQ(levels.Progress(), 0.0f) << "level " << levels.Level();
            seen.insert(level->Name());
        }
        if (state == State::NotPlaying) {
            const auto& collected =
                LevelGenerationManager::Instance()->BaseCollector()->Collection();
            int alive = 0;
            // Entries of released levels stay in the collection but test as empty, so the live
            // ones are counted, not the size. At most the waiting level may be alive.
            for (const auto& entry : collected) alive += entry ? 1 : 0;
            EXPECT_LE(alive, 1) << "removed levels are released";
        }
        last = state;
    }
    std::string transcript;
    for (const auto& l : lines) transcript += l + "\n";
    ASSERT_EQ(narrator.LevelsCompleted(), 12) << transcript;
    EXPECT_EQ(won, 12) << transcript;
    EXPECT_EQ(levels.Level(), 13);
    // The set holds names, so a repeat adds nothing. Even if level 13 is already waiting when the
    // loop ends, its template Level02 was seen before and the size stays at 12.
    EXPECT_EQ(seen.size(), 12u) << "ten regular levels and both special ones";
    EXPECT_EQ(log->Count(LogLevel::Warning) + log->Count(LogLevel::Error), 0);
}

TEST(ShippedLevels, AStoredLevelNearTheIntegerLimitPreparesTheLargestLevelPromptly) {
    World world;
    // Stored before the session is created, so that the level manager finds it when it reads its
    // level.
    world.Prefs().SetInt("Level", std::numeric_limits<std::int32_t>::max());
    GameSession session(world, GameSession::Options{});
    LevelManager& levels = session.Levels();
    // Allows two seconds of frames and stops as soon as a level exists. A search that took time in
    // proportion to the level number would show here.
    for (int i = 0; i < 120 && !LevelGenerationManager::Instance()->GetLevel(); ++i)
        world.Step(1.0f / 60.0f);
    // The stored 2147483647 is brought down to the largest allowed level, and the generated level
    // must carry that same number.
    EXPECT_EQ(levels.Level(), LevelTracker::MAX_LEVEL);
    GameObject* level = LevelGenerationManager::Instance()->GetLevel();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->GetComponent<LevelInfo>()->Level(), LevelTracker::MAX_LEVEL);
}

}  // namespace
}  // namespace duorun
