// The level check on the shipped content and on content broken on purpose: every template
// passes on its own and the served levels pass in one run; a level blocked by a wall across the
// whole track fails, named, with the rule and the moment.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "game/game_session.h"
#include "game/level_check.h"
#include "host/core/game_object.h"
#include "host/core/world.h"
#include "level_content/level_generation_manager.h"
#include "level_flow/game_settings.h"
#include "scenarios/blocked_level.h"

namespace duorun {
namespace {

namespace fs = std::filesystem;

const LevelCheck& ShippedCheck() {
    static const LevelCheck check([] {
        LevelCheck::Options options;
        options.dataDir = GameSession::DefaultDataDir();
        options.difficulty = false;
        return options;
    }());
    return check;
}

std::string Failures(const TemplateReport& r) {
    std::string all;
    for (const LevelFailure& f : r.failures)
        all += f.rule + " at " + std::to_string(f.seconds) + "\n";
    return all;
}

class ShippedTemplate : public ::testing::TestWithParam<std::string> {};

TEST_P(ShippedTemplate, PassesEveryRule) {
    const TemplateReport report = ShippedCheck().CheckTemplate(GetParam());
    EXPECT_TRUE(report.failures.empty()) << Failures(report);
    EXPECT_GT(report.servedAt, 0);
    EXPECT_GT(report.score, 0) << "the good bot scores at 60 fps";
    EXPECT_TRUE(LevelCheck::FailureLine(report).empty());
}

INSTANTIATE_TEST_SUITE_P(Shipped, ShippedTemplate,
                         ::testing::Values("Level01", "Level02", "Level03", "Level04", "Level05",
                                           "Level06", "Level07", "Level08", "Level09", "Level10",
                                           "Bonus01", "Bonus02"),
                         [](const auto& info) { return info.param; });

TEST(LevelCheck, TheShippedTemplatesAreTheOnesCheckedAndTheServedRunWinsEveryLevel) {
    const LevelCheck& check = ShippedCheck();
    EXPECT_EQ(check.Templates().size(), 12u);
    ASSERT_EQ(check.Served().size(), 50u);
    EXPECT_EQ(check.Served()[4], "Bonus01");
    const auto failures = check.CheckServedRun();
    for (const auto& [level, failure] : failures)
        ADD_FAILURE() << "level " << level << ": " << failure.rule;
}

// The check's report is all it prints: the worlds it plays in keep their logs to themselves.
TEST(LevelCheck, ItsPlaysWriteNothingToTheConsole) {
    const LevelCheck& check = ShippedCheck();
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const LevelPlay play = check.Play(1, RunnerBot::Options{}, 60, 1.0);
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(out + err, "");
    // A second of level time allowed: the play goes that long and says it did not end.
    EXPECT_FALSE(play.finished);
    EXPECT_EQ(play.why, "the level did not end");
    EXPECT_GT(play.seconds, 1.0);
    EXPECT_LT(play.seconds, 1.05);
}

class BlockedLevel : public ::testing::Test {
protected:
    void SetUp() override { dir = testing::CopyWithBlockedLevel("check"); }
    void TearDown() override { fs::remove_all(dir); }

    fs::path dir;
};

TEST_F(BlockedLevel, FailsNamingTheLevelTheRuleAndTheMoment) {
    LevelCheck::Options options;
    options.dataDir = dir;
    options.difficulty = false;
    const LevelCheck check(options);
    const TemplateReport report = check.CheckTemplate("Level03");
    ASSERT_FALSE(report.failures.empty());
    const std::string line = LevelCheck::FailureLine(report);
    EXPECT_EQ(line.rfind("Level03 (level", 0), 0u) << line;
    EXPECT_NE(line.find("the good bot loses at 10 fps"), std::string::npos) << line;
    EXPECT_NE(line.find("met the wrong half"), std::string::npos) << line;
    // the wall stands where the first obstacle stood, 32 units in: four seconds of play
    EXPECT_GT(report.failures.front().seconds, 3.5) << line;
    EXPECT_LT(report.failures.front().seconds, 5.0) << line;
    EXPECT_TRUE(check.CheckTemplate("Level02").failures.empty()) << "the other levels still pass";
}

TEST_F(BlockedLevel, TheServedRunEndsWithItsLastLevelNumber) {
    LevelCheck::Options options;
    options.dataDir = dir;
    options.difficulty = false;
    options.levels = 2;
    const LevelCheck check(options);
    ASSERT_EQ(check.Served().size(), 2u);
    ASSERT_EQ(check.Served()[1], "Level02") << "the blocked Level03 comes next";
    for (const auto& [level, failure] : check.CheckServedRun())
        ADD_FAILURE() << "level " << level << ": " << failure.rule;
}

// A level lost in the served run is named once, with the moment the body broke, and the run
// goes on to the next level number.
TEST_F(BlockedLevel, TheServedRunNamesTheLostLevelOnceAndGoesOn) {
    LevelCheck::Options options;
    options.dataDir = dir;
    options.difficulty = false;
    options.levels = 3;
    const LevelCheck check(options);
    ASSERT_EQ(check.Served().size(), 3u);
    ASSERT_EQ(check.Served()[2], "Level03");
    const auto failures = check.CheckServedRun();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].first, 3);
    const LevelFailure& failure = failures[0].second;
    EXPECT_EQ(
        failure.rule.rfind("the good bot loses it in the run of levels 1 to 3 at 60 fps (", 0), 0u)
        << failure.rule;
    EXPECT_NE(failure.rule.find("the body breaks"), std::string::npos) << failure.rule;
    // the wall stands 32 units in: about four seconds into the level
    EXPECT_GT(failure.seconds, 3.5) << failure.rule;
    EXPECT_LT(failure.seconds, 5.0) << failure.rule;
}

// The settings a template must be won at: the four frame rates, and every wait on the ready
// screen from 0 to 12 s in quarter seconds, the longest included.
TEST(LevelCheck, ThePlaysCoverTheFrameRatesAndEveryReadyWaitUpToTwelveSeconds) {
    EXPECT_EQ(LevelCheck::FrameRates(), (std::vector<int>{10, 30, 60, 240}));
    const std::vector<float> waits = LevelCheck::ReadyWaits();
    ASSERT_EQ(waits.size(), 49u);
    for (std::size_t i = 0; i < waits.size(); ++i) EXPECT_EQ(waits[i], 0.25f * i) << i;
}

TEST(LevelCheck, GeometryRulesNameTheObstaclesTooCloseAndThePickUpOutOfReach) {
    // The shipped Level01 moved about: its second obstacle 3 units behind the first, a pick-up
    // far off the track.
    World world;
    GameSession session(world, GameSession::Options{});
    (void)session;
    GameObject* level = nullptr;
    for (const auto& t : LevelGenerationManager::Instance()->Provider()->Levels())
        if (t && t->Name() == "Level01") level = t.Get();
    ASSERT_NE(level, nullptr);
    const GameSettings settings;
    EXPECT_TRUE(LevelCheck::GeometryFailures(*level, settings).empty());
    Transform* obstacles = level->GetTransform().Find("Obstacles");
    ASSERT_NE(obstacles, nullptr);
    Transform& first = obstacles->Child(0);
    Transform& second = obstacles->Child(1);
    second.SetPosition(first.Position() + Vector3(0, 0, 3));
    Transform* pickUps = level->GetTransform().Find("PickUps");
    ASSERT_NE(pickUps, nullptr);
    pickUps->Child(0).SetPosition(pickUps->Child(0).Position() + Vector3(0, 3, 0));
    const auto failures = LevelCheck::GeometryFailures(*level, settings);
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_NE(failures[0].rule.find("PickUp0 is out of reach"), std::string::npos)
        << failures[0].rule;
    EXPECT_NE(failures[1].rule.find("Obstacle0 and Obstacle1 stand 3.0 apart"), std::string::npos)
        << failures[1].rule;
    EXPECT_NEAR(failures[1].seconds, 32.0 / 8.0 + 1.0 / 6.0, 0.1) << "32 units in";
}

}  // namespace
}  // namespace duorun

namespace duorun {
namespace {

// The shipped templates in their first pass (levels 1 to 12) get harder in small steps, and the
// bonus levels are a breather.
TEST(LevelCheck, TheShippedDifficultyRisesInSmallStepsWithBonusLevelsAsBreathers) {
    const LevelCheck& check = ShippedCheck();
    float last = 0.0f;
    const float step = 1.0f / static_cast<float>(LevelCheck::LateBots().size());
    for (int level = 1; level <= 12; ++level) {
        const std::string& name = check.Served()[static_cast<std::size_t>(level) - 1];
        const float difficulty = check.Difficulty(level);
        SCOPED_TRACE("level " + std::to_string(level) + " (" + name + ")");
        if (name.rfind("Bonus", 0) == 0) {
            EXPECT_EQ(difficulty, 0.0f);
            continue;
        }
        EXPECT_GE(difficulty, last) << "never easier than the level before";
        EXPECT_LE(difficulty, last + 2.0f * step + 1e-6f) << "no wall";
        last = difficulty;
    }
    EXPECT_GT(last, 0.5f) << "the last regular level is hard for most late players";
}

// The losses a difficulty counts are those of the late bots' plays at 60 frames per second.
TEST(LevelCheck, ADifficultyCountsTheLateBotsPlaysAtSixtyFramesPerSecond) {
    const LevelCheck& check = ShippedCheck();
    const int level = 11;
    std::vector<double> losses;
    check.Difficulty(level, &losses);
    const std::vector<RunnerBot::Options> bots = LevelCheck::LateBots();
    ASSERT_EQ(losses.size(), bots.size());
    ASSERT_GE(losses.back(), 0.0) << "the slowest late bot loses level " << level;
    for (const std::size_t i : {std::size_t{0}, bots.size() - 1}) {
        SCOPED_TRACE("late bot " + std::to_string(i));
        const LevelPlay play = check.Play(level, bots[i], 60);
        EXPECT_EQ(play.won, losses[i] < 0);
        if (!play.won) {
            EXPECT_EQ(play.seconds, losses[i]);
        }
    }
}

}  // namespace
}  // namespace duorun
