// The shipped level, played headless from start to finish by the bots.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "effects/haptic_kind.h"
#include "effects/reward_entity_components.h"
#include "game/game_session.h"
#include "game/level_contents.h"
#include "game/play_narrator.h"
#include "game/runner_bot.h"
#include "host/core/world.h"
#include "host/ports/camera_impulse.h"
#include "host/ports/haptics.h"
#include "host/render/animation.h"
#include "host/render/fracture.h"
#include "host/ui/screen_input.h"
#include "level_content/level_generation_manager.h"
#include "level_flow/game_settings_provider.h"
#include "level_flow/level_manager.h"
#include "level_flow/score_manager.h"
#include "runner/finish_player_behaviour.h"
#include "runner/level_behaviour.h"
#include "runner/obstacle_behaviour.h"
#include "runner/player_behaviour.h"

namespace duorun {
namespace {

using State = LevelManager::LevelStateType;
constexpr float kFrame = 1.0f / 60.0f;

class ShippedLevel : public ::testing::Test {
protected:
    // The log sink goes in before the session is built, so warnings raised while it sets up are
    // counted too. The helpers below work on what is made here, so a test calls this first.
    void Start(RunnerBot::Options options) {
        log = std::make_shared<CapturingLogSink>();
        world.GetLog().SetSink(log);
        session = std::make_unique<GameSession>(world, GameSession::Options{});
        bot = std::make_unique<RunnerBot>(world, options);
        narrator = std::make_unique<PlayNarrator>(
            world, [this](const std::string& line) { lines.push_back(line); });
        Frame();  // the first frame prepares the first level
    }

    // One frame in a fixed order: the bot puts its touches in first so that the step reads them,
    // and the narrator comes last so that it tells what the step did.
    void Frame() {
        bot->BeforeStep();
        world.Step(kFrame);
        narrator->AfterStep();
    }

    // Plays until `done` holds; false if it has not after `seconds` of play.
    bool PlayUntil(const std::function<bool()>& done, double seconds = 120.0) {
        // The condition is asked before each frame, so one that already holds costs no step.
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }
    bool PlayUntilState(State state) {
        return PlayUntil([&] { return levels().LevelState() == state; });
    }

    // These accessors go through the static instances, not through the fixture's own world. A test
    // that builds another World in between therefore makes this one current again.
    LevelManager& levels() { return *LevelManager::Instance(); }
    int Score() { return ScoreManager::Instance()->Score(); }
    GameObject& Level() { return *LevelGenerationManager::Instance()->GetLevel(); }
    // The lookup passes true so that the body is found while inactive too: tests wait through this
    // for it to become active and then inactive again.
    FinishPlayerBehaviour& FinishBody() {
        return *Level().GetComponentInChildren<FinishPlayerBehaviour>(true);
    }
    bool BodyShattered() {
        return FinishBody().GetGameObject().GetComponent<MeshFracture>()->IsBroken();
    }
    bool ChestOpened() {
        Animation* chest = Level().GetComponent<LevelBehaviour>()->ChestAnimation();
        return chest && !chest->CurrentClip().empty();
    }
    std::string Transcript() const {
        std::string all;
        for (const auto& l : lines) all += l + "\n";
        return all;
    }

    // Declared first, so destroyed last: the session, the bot and the narrator are built on it.
    World world;
    std::shared_ptr<CapturingLogSink> log;
    std::unique_ptr<GameSession> session;
    std::unique_ptr<RunnerBot> bot;
    std::unique_ptr<PlayNarrator> narrator;
    std::vector<std::string> lines;
};

TEST_F(ShippedLevel, GoodBotWinsWithPickUpsTimesTheLastFactorAndAdvances) {
    Start({});
    // The first pick-up flies one gem to the counter.
    ASSERT_TRUE(PlayUntil([&] { return Score() > 0; })) << Transcript();
    Frame();
    std::vector<std::string> flying;
    for (const RewardEntityComponents* icon : world.FindObjectsOfType<RewardEntityComponents>())
        flying.push_back(icon->GetGameObject().Name());
    EXPECT_EQ(flying, std::vector<std::string>{"GemIcon"});
    ASSERT_TRUE(PlayUntilState(State::Won)) << Transcript();
    // A copy taken at the win, so the check after the end screen still compares with the numbers
    // of the level just won.
    const PlayNarrator::Tally tally = narrator->Current();
    EXPECT_GE(tally.pickUps, 20) << Transcript();
    EXPECT_GE(tally.obstaclesPassed, 6) << Transcript();
    EXPECT_EQ(tally.blocksHit, 9) << Transcript();
    EXPECT_EQ(tally.lastFactor, 10);
    // The factor of the last block multiplies the whole count: 20 pick-ups with factor 10 make
    // 200.
    EXPECT_EQ(Score(), tally.pickUps * tally.lastFactor);
    EXPECT_EQ(ScoreManager::Instance()->BestScore(), Score());
    EXPECT_TRUE(ChestOpened()) << "the end object was reached";
    EXPECT_FALSE(BodyShattered());
    EXPECT_EQ(log->Count(LogLevel::Warning) + log->Count(LogLevel::Error), 0);

    // The bot presses continue on the end screen.
    ASSERT_TRUE(PlayUntilState(State::NotPlaying));
    EXPECT_EQ(levels().Level(), 2);
    EXPECT_EQ(world.Prefs().GetInt("Level"), 2);
    EXPECT_EQ(Score(), tally.pickUps * tally.lastFactor)
        << "a won score stays until the next start";
}

TEST_F(ShippedLevel, TheBotsFingerMovesNoFasterThanAFingerCan) {
    RunnerBot::Options options;
    Start(options);
    // The steering finger, frame by frame: how far it moved since the frame before.
    float fastest = 0.0f;
    std::vector<Touch> before;
    // The condition doubles as the measurement: PlayUntil calls it between frames, so the distance
    // between two calls is the move of one frame.
    ASSERT_TRUE(PlayUntil([&] {
        const std::vector<Touch>& now = world.Get<InputState>().Touches();
        // Touches are paired by finger id. One that has just begun is left out, since a finger put
        // down elsewhere is a jump and not a drag.
        for (const Touch& t : now)
            for (const Touch& b : before)
                if (b.fingerId == t.fingerId && t.phase != TouchPhase::Began)
                    fastest = std::max(fastest, std::abs(t.position.x - b.position.x));
        before = now;
        return levels().LevelState() == State::Won;
    })) << Transcript();
    // Without this a bot that never steered would pass the limit below.
    EXPECT_GT(fastest, 0.0f);
    // The limit is per second, so a frame's share is a sixtieth of it; the 0.1 percent on top
    // allows for float rounding.
    EXPECT_LE(fastest, options.maxDragPixelsPerSecond * kFrame * 1.001f);
}

TEST_F(ShippedLevel, PoorBotLosesAfterTheDelayWithFailureFeedbackAndKeepsTheLevel) {
    RunnerBot::Options poor;
    poor.skill = RunnerBot::Skill::Poor;
    Start(poor);
    ASSERT_TRUE(PlayUntil(
        [&] {
            // The moment of the break: the level still counts as playing while the player is
            // already out of the game. The delay checked below runs from here.
            auto* player = world.FindFirstObjectOfType<PlayerBehaviour>();
            return levels().LevelState() == State::Playing && player && !player->InGame();
        },
        60.0));
    const double brokeAt = world.GetTime().TimeSinceStart();
    const auto settings = GameSettingsProvider::GetSettings<GameSettings>();
    ASSERT_TRUE(PlayUntilState(State::Lost));
    // Both moments are seen only at frame boundaries, hence the slack of two frames, about 0.033
    // seconds.
    EXPECT_NEAR(world.GetTime().TimeSinceStart() - brokeAt, settings->LoseLevelDelay, 2 * kFrame);

    EXPECT_EQ(Haptics::Of(world).Recorder()->CountHaptics(static_cast<int>(HapticKind::Failure)),
              1);
    const auto& impulses = CameraImpulses::Of(world).Recorder()->Impulses();
    ASSERT_FALSE(impulses.empty());
    ASSERT_TRUE(impulses.back().shape);
    EXPECT_EQ(impulses.back().shape->Name(), "HeavyShake");

    ASSERT_TRUE(PlayUntilState(State::NotPlaying));
    EXPECT_EQ(levels().Level(), 1);
    EXPECT_EQ(Score(), 0) << "a lost level's score goes back to 0 on completion";
}

TEST_F(ShippedLevel, FinishEndsByAWallWithTheBodyShatteredAndNoChest) {
    RunnerBot::Options toTheWall;
    toTheWall.finishSteerX = 1.65f;
    Start(toTheWall);
    ASSERT_TRUE(PlayUntilState(State::Won)) << Transcript();
    EXPECT_TRUE(BodyShattered());
    EXPECT_FALSE(ChestOpened());
}

TEST_F(ShippedLevel, FinishEndsByTheEndObjectWithTheChestAndNoShatter) {
    Start({});
    ASSERT_TRUE(PlayUntil([&] { return FinishBody().IsActive(); }));
    // The body is inactive before the finish as well as after it, so waiting for inactive alone
    // would return at once; the wait for active has to come first.
    ASSERT_TRUE(PlayUntil([&] { return !FinishBody().IsActive(); }));
    EXPECT_TRUE(ChestOpened());
    EXPECT_FALSE(BodyShattered());
}

TEST_F(ShippedLevel, FinishEndsWhenThePathRunsOut) {
    RunnerBot::Options straight;
    straight.finishSteerX = 0.0f;
    Start(straight);
    ASSERT_TRUE(PlayUntil([&] { return levels().LevelState() == State::Playing; }));
    // With the end object switched off, the straight run has nothing to reach there, which leaves
    // the end of the path to finish it.
    Level().GetTransform().Find("Finish")->Find("EndObject")->GetGameObject().SetActive(false);
    ASSERT_TRUE(PlayUntil([&] { return FinishBody().IsActive(); }));
    ASSERT_TRUE(PlayUntil([&] { return !FinishBody().IsActive(); }));
    EXPECT_GE(FinishBody().Follower()->GetProgress(), 1.0f) << "ended by the path";
    EXPECT_TRUE(BodyShattered());
    EXPECT_FALSE(ChestOpened());
    ASSERT_TRUE(PlayUntilState(State::Won));
}

TEST_F(ShippedLevel, SameSeedPlaysTheSameLevel) {
    Start({});
    ASSERT_TRUE(PlayUntilState(State::Won));
    const std::vector<std::string> first = lines;

    std::vector<std::string> second;
    {
        World again;
        GameSession replay(again, GameSession::Options{});
        RunnerBot bot2(again, {});
        PlayNarrator narrator2(again, [&](const std::string& l) { second.push_back(l); });
        for (int i = 0; i < 60 * 120 && LevelManager::Instance()->LevelState() != State::Won; ++i) {
            bot2.BeforeStep();
            again.Step(kFrame);
            narrator2.AfterStep();
        }
    }
    // The replay's world is gone by now; the fixture's is made current again before its objects
    // are torn down.
    world.MakeCurrent();
    EXPECT_EQ(first, second);
}

// What a bot's level gives, told line by line, played in a world of its own; with every
// frame's steering finger where it moved, so that a bot that chose another obstacle to turn
// for shows at once.
std::vector<std::string> PlayedLines(RunnerBot::Options options,
                                     const std::function<void(World&, int)>& meddle = {}) {
    std::vector<std::string> lines;
    World world;
    GameSession session(world, GameSession::Options{});
    RunnerBot bot(world, options);
    PlayNarrator narrator(world, [&](const std::string& l) { lines.push_back(l); });
    for (int i = 0; i < 60 * 120; ++i) {
        const State s = LevelManager::Instance()->LevelState();
        // The state is not consulted before the first frame, which is the one that prepares the
        // level.
        if (i > 0 && (s == State::Won || s == State::Lost)) break;
        if (meddle) meddle(world, i);
        bot.BeforeStep();
        // Read between the bot's turn and the step, when the touches are those the bot has just
        // set. Frames without sideways movement add no line.
        for (const Touch& touch : world.Get<InputState>().Touches())
            if (touch.fingerId == 0 && touch.deltaPosition.x != 0.0f)
                lines.push_back(std::to_string(i) + ": finger at " +
                                std::to_string(touch.position.x));
        world.Step(kFrame);
        narrator.AfterStep();
    }
    // The end state goes in as a number, so runs told alike but ended differently do not compare
    // equal.
    lines.push_back("ended " +
                    std::to_string(static_cast<int>(LevelManager::Instance()->LevelState())));
    return lines;
}

TEST_F(ShippedLevel, BotsFindingObstaclesThroughTheBroadPhasePlayAsWalkingThemAll) {
    for (const RunnerBot::Skill skill : {RunnerBot::Skill::Good, RunnerBot::Skill::Late}) {
        RunnerBot::Options walk = RunnerBot::Options::For(skill);
        // The largest size_t is a threshold no obstacle count reaches, so this bot walks them all;
        // the 0 below makes the other one use the broad phase whatever the count.
        walk.broadPhaseFrom = static_cast<std::size_t>(-1);
        RunnerBot::Options query = RunnerBot::Options::For(skill);
        query.broadPhaseFrom = 0;
        const std::vector<std::string> walked = PlayedLines(walk);
        EXPECT_GT(walked.size(), 5u);
        EXPECT_EQ(PlayedLines(query), walked) << static_cast<int>(skill);
    }
    world.MakeCurrent();
}

TEST_F(ShippedLevel, BotsFindingObstaclesThroughTheBroadPhaseSeeOneMovedInFromAfar) {
    // Ten seconds in, the last obstacle of the level is put just ahead of the runner in the
    // left lane, from far beyond where the bot looks: both bots turn for it alike.
    const auto meddle = [](World& w, int frame) {
        if (frame != 600) return;
        LevelContents contents;
        contents.Follow(w);
        PlayerBehaviour* player = contents.Player();
        // A failed ASSERT leaves just this lambda, not the test; play goes on and the failure is
        // still reported.
        ASSERT_TRUE(player && !contents.Obstacles().empty());
        ObstacleBehaviour* last = contents.Obstacles().back().Get();
        ASSERT_TRUE(last);
        // The point is given in the player's own space, so the obstacle lands to the left and a
        // little ahead wherever the runner is by then.
        last->GetTransform().SetPosition(
            player->GetTransform().TransformPoint(Vector3(-1.0f, 0.0f, 0.3f)));
    };
    RunnerBot::Options walk;
    walk.broadPhaseFrom = static_cast<std::size_t>(-1);
    RunnerBot::Options query;
    query.broadPhaseFrom = 0;
    const std::vector<std::string> walked = PlayedLines(walk, meddle);
    EXPECT_EQ(PlayedLines(query, meddle), walked);
    // Shows that the moved obstacle changed the play; if it did not, the equality above would say
    // nothing about finding it.
    EXPECT_NE(PlayedLines(walk), walked);
    world.MakeCurrent();
}

}  // namespace
}  // namespace duorun
