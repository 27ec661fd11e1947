// The shipped level plays fair and the same way every time: at any frame rate, replayed in
// one process, whatever the wait on the ready screen.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/game_session.h"
#include "game/play_narrator.h"
#include "game/runner_bot.h"
#include "host/core/log.h"
#include "host/core/world.h"
#include "level_flow/level_manager.h"
#include "level_flow/level_tracker.h"
#include "level_flow/score_manager.h"

namespace duorun {
namespace {

using State = LevelManager::LevelStateType;

// One play of a level as the narrator told it.
struct Play {
    bool won = false;
    int score = 0;
    PlayNarrator::Tally tally;
    // the narrator's lines without their time stamps
    std::vector<std::string> lines;
};

// The shipped game in a world of its own, played by a bot at a fixed frame rate.
class Session {
public:
    // Starts at `level` (as if it were stored), played at `framesPerSecond`.
    explicit Session(RunnerBot::Options bot = {}, int framesPerSecond = 60, int level = 1)
        : frame_(1.0f / static_cast<float>(framesPerSecond)) {
        world_.GetLog().SetSink(log_);
        world_.Prefs().SetInt(LevelTracker::LEVEL_KEY, level);
        session_ = std::make_unique<GameSession>(world_, GameSession::Options{});
        bot_ = std::make_unique<RunnerBot>(world_, bot);
        narrator_ = std::make_unique<PlayNarrator>(world_, [this](const std::string& line) {
            // "[  12.34s] text": the stamp goes, the story stays.
            current_.lines.push_back(line.substr(line.find("] ") + 2));
        });
    }

    // Plays until the level being played (or prepared) has been completed. With `again`, a
    // won level number is set back by one before its completion, so the same level (the same
    // template, laid after the last one) comes next.
    Play PlayLevel(double seconds = 180.0, bool again = false) {
        current_ = {};
        const int done = narrator_->LevelsCompleted();
        for (long i = 0; i < static_cast<long>(seconds / frame_); ++i) {
            bot_->BeforeStep();
            world_.Step(frame_);
            narrator_->AfterStep();
            const State s = LevelManager::Instance()->LevelState();
            if (s == State::Won || s == State::Lost) {
                if (again && s == State::Won && !current_.won)
                    LevelManager::Instance()->SetLevel(LevelManager::Instance()->Level() - 1);
                current_.won = s == State::Won;
                current_.score = ScoreManager::Instance()->Score();
                current_.tally = narrator_->Current();
            }
            if (narrator_->LevelsCompleted() > done) break;
        }
        return current_;
    }

    int Warnings() const { return log_->Count(LogLevel::Warning) + log_->Count(LogLevel::Error); }

private:
    float frame_;
    World world_;
    std::shared_ptr<CapturingLogSink> log_ = std::make_shared<CapturingLogSink>();
    std::unique_ptr<GameSession> session_;
    std::unique_ptr<RunnerBot> bot_;
    std::unique_ptr<PlayNarrator> narrator_;
    Play current_;
};

std::string Story(const Play& p) {
    std::string all;
    for (const std::string& l : p.lines) all += l + "\n";
    return all;
}

// What happened from the start of the level to its result.
std::vector<std::string> Events(const Play& p) {
    std::vector<std::string> out;
    bool started = false;
    for (const std::string& l : p.lines) {
        started = started || l == "level started";
        if (!started) continue;
        out.push_back(l);
        if (l == "level won" || l == "level lost") break;
    }
    return out;
}

// Levels 1 to 12 bring every shipped level template (ten levels and two bonus levels).
constexpr int kShippedLevels = 12;

// Every shipped level, played in one run.
std::vector<Play> PlayAllLevels(int framesPerSecond) {
    Session session({}, framesPerSecond);
    std::vector<Play> plays;
    for (int level = 1; level <= kShippedLevels; ++level) plays.push_back(session.PlayLevel());
    EXPECT_EQ(session.Warnings(), 0);
    return plays;
}

class AtFrameRate : public ::testing::TestWithParam<int> {};

TEST_P(AtFrameRate, TheGoodBotWinsEveryLevelWithTheSamePickUpsAndScore) {
    // What 60 frames per second gives is the reference for every rate.
    const std::vector<Play> reference = PlayAllLevels(60);
    const std::vector<Play> plays = GetParam() == 60 ? reference : PlayAllLevels(GetParam());
    ASSERT_EQ(plays.size(), reference.size());
    for (std::size_t i = 0; i < plays.size(); ++i) {
        SCOPED_TRACE("level " + std::to_string(i + 1));
        const Play& p = plays[i];
        ASSERT_TRUE(p.won) << Story(p);
        EXPECT_EQ(p.tally.pickUps, reference[i].tally.pickUps) << Story(p);
        EXPECT_EQ(p.tally.obstaclesPassed, reference[i].tally.obstaclesPassed);
        EXPECT_EQ(p.tally.blocksHit, reference[i].tally.blocksHit);
        EXPECT_EQ(p.tally.lastFactor, reference[i].tally.lastFactor);
        EXPECT_EQ(p.score, reference[i].score);
    }
}

INSTANTIATE_TEST_SUITE_P(Fps, AtFrameRate, ::testing::Values(10, 20, 30, 60, 120, 240),
                         [](const auto& info) { return std::to_string(info.param) + "fps"; });

TEST(Replays, FivePlaysInOneProcessTellTheSameStory) {
    Session session;
    // Level 2 (the first level number that can be set back), laid after level 1 each time.
    ASSERT_TRUE(session.PlayLevel().won);
    const Play first = session.PlayLevel(180.0, true);
    ASSERT_TRUE(first.won) << Story(first);
    for (int replay = 2; replay <= 5; ++replay) {
        SCOPED_TRACE("play " + std::to_string(replay));
        const Play again = session.PlayLevel(180.0, true);
        EXPECT_EQ(Events(again), Events(first)) << Story(again);
        EXPECT_EQ(again.score, first.score);
    }
}

}  // namespace
}  // namespace duorun

namespace duorun {
namespace {

class AfterAWait : public ::testing::TestWithParam<int> {};

// Moving obstacles slide from the moment the level is prepared, so the wait on the ready
// screen sets where they are when the body arrives; every wait is a fair level.
TEST_P(AfterAWait, OnTheReadyScreenTheGoodBotStillWins) {
    RunnerBot::Options bot;
    bot.startDelay = 0.25f * static_cast<float>(GetParam());
    // The waits take the shipped levels in turn, so that each level meets a dozen of them.
    const int level = GetParam() % kShippedLevels + 1;
    Session session(bot, 60, level);
    const Play p = session.PlayLevel();
    EXPECT_TRUE(p.won) << "level " << level << " after a wait of " << bot.startDelay << " s:\n"
                       << Story(p);
}

INSTANTIATE_TEST_SUITE_P(QuarterSeconds, AfterAWait, ::testing::Range(0, 49),
                         [](const auto& info) { return std::to_string(info.param * 25) + "cs"; });

}  // namespace
}  // namespace duorun

namespace duorun {
namespace {

// The late bot plays as a middling player: it gets past obstacles the poor bot never reaches,
// so it meets the difficulty of the track beyond the first obstacle.
TEST(Bots, TheLateBotMeetsMoreOfTheTrackThanThePoorOne) {
    const Play poor = Session(RunnerBot::Options::For(RunnerBot::Skill::Poor)).PlayLevel();
    const Play late = Session(RunnerBot::Options::For(RunnerBot::Skill::Late)).PlayLevel();
    EXPECT_FALSE(poor.won);
    EXPECT_EQ(poor.tally.obstaclesPassed, 0) << Story(poor);
    EXPECT_GE(late.tally.obstaclesPassed, 3) << Story(late);
    EXPECT_GT(late.tally.pickUps, poor.tally.pickUps);
}

}  // namespace
}  // namespace duorun

namespace duorun {
namespace {

// How the bot finds the obstacles ahead, through the physics broad phase or by a walk of them
// all, never changes what it does.
TEST(Bots, TheBroadPhaseAndTheWalkOfEveryObstacleSteerTheSame) {
    for (const RunnerBot::Skill skill : {RunnerBot::Skill::Good, RunnerBot::Skill::Late}) {
        SCOPED_TRACE(skill == RunnerBot::Skill::Good ? "good" : "late");
        RunnerBot::Options query = RunnerBot::Options::For(skill);
        query.broadPhaseFrom = 0;
        RunnerBot::Options walk = RunnerBot::Options::For(skill);
        walk.broadPhaseFrom = static_cast<std::size_t>(-1);
        const Play a = Session(query, 60, 3).PlayLevel();
        const Play b = Session(walk, 60, 3).PlayLevel();
        EXPECT_GT(a.tally.obstaclesPassed, 0) << Story(a);
        EXPECT_EQ(Events(a), Events(b)) << Story(a) << "\n" << Story(b);
        EXPECT_EQ(a.score, b.score);
    }
}

}  // namespace
}  // namespace duorun
