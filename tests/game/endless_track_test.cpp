// The endless run's track grows ahead of the runner and the world's origin moves back as it
// goes, so that the run never ends and its positions stay small.
#include "game/endless_track.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/game_session.h"
#include "game/play_narrator.h"
#include "game/run_check.h"
#include "game/runner_bot.h"
#include "host/core/game_object.h"
#include "host/core/log.h"
#include "host/core/world.h"
#include "host/physics/spline.h"
#include "level_content/generation_manager.h"
#include "level_flow/level_manager.h"
#include "runner/camera_target.h"
#include "runner/spline_follower.h"

namespace duorun {
namespace {

using State = LevelManager::LevelStateType;

// The endless run played by the good bot, with the track's origin moving back every
// `shiftDistance` (0: never), every line of the narrator kept.
struct EndlessRun {
    explicit EndlessRun(float shiftDistance, RunnerBot::Skill skill = RunnerBot::Skill::Good)
        : shift(shiftDistance) {
        world.GetLog().SetSink(log);
        GameSession::Options options;
        options.mode = GameSession::Mode::Endless;
        session = std::make_unique<GameSession>(world, options);
        bot = std::make_unique<RunnerBot>(world, RunnerBot::Options::For(skill));
        narrator = std::make_unique<PlayNarrator>(
            world, [this](const std::string& line) { lines.push_back(line); });
    }
    void Frame() {
        bot->BeforeStep();
        world.Step(1.0f / 60.0f);
        // the level is made at the first level-init; each one is set the same way
        if (EndlessTrack* t = world.FindFirstObjectOfType<EndlessTrack>(); t && t != track) {
            track = t;
            track->_shiftDistance = shift;
        }
        narrator->AfterStep();
    }

    float shift;
    World world;
    std::shared_ptr<CapturingLogSink> log = std::make_shared<CapturingLogSink>();
    std::unique_ptr<GameSession> session;
    std::unique_ptr<RunnerBot> bot;
    std::unique_ptr<PlayNarrator> narrator;
    std::vector<std::string> lines;
    EndlessTrack* track = nullptr;
};

// Past the length of the old fixed track's first stretch many times over: with a short shift
// the origin moves back every few seconds, the track reaches ahead of the runner after every
// frame, the pieces lie ahead and behind as before, and no position grows.
TEST(EndlessTrack, GrowsAheadAndMovesTheOriginBackWithoutEnding) {
    EndlessRun run(64.0f);
    float farthest = 0.0f;
    for (int i = 0; i < 60 * 60 * 3; ++i) {
        run.Frame();
        if (run.session->Levels().LevelState() != State::Playing) continue;
        ASSERT_NE(run.track, nullptr);
        const SplineFollower* follower = run.track->GetGameObject().GetComponent<SplineFollower>();
        const Spline* spline = run.track->GetGameObject().GetComponent<Spline>();
        ASSERT_TRUE(follower && spline);
        ASSERT_TRUE(follower->canFollow) << "the runner never reaches the end of its track";
        EXPECT_GE(spline->Length() - follower->Rate, run.track->_ahead);
        const Transform* player = CameraTarget::Instance()->Target.Get();
        ASSERT_NE(player, nullptr);
        farthest = std::max(farthest, std::abs(player->Position().z));
        const GenerationManager* pieces = run.world.FindFirstObjectOfType<GenerationManager>();
        ASSERT_NE(pieces, nullptr);
        EXPECT_GE(pieces->EndPoint()->Position().z - player->Position().z, 99.0f);
        for (const auto& piece : *pieces->GetGeneratedObjects())
            if (piece) {
                EXPECT_LE(player->Position().z - piece->GetTransform().Position().z, 40.5f);
            }
    }
    EXPECT_EQ(run.session->Levels().LevelState(), State::Playing);
    EXPECT_GT(run.track->Shifts(), 20);
    EXPECT_LE(farthest, 64.0f + 1.0f);
    EXPECT_GT(run.track->Travelled(), 20 * 64.0);
    EXPECT_EQ(run.log->Count(LogLevel::Warning) + run.log->Count(LogLevel::Error), 0);
}

// What happens in the run does not depend on when the origin moved: the same lines in the
// same order, each at the same moment or a frame apart. A frame apart is what rounding forces:
// the runner's place along the track is a smaller or larger number, each step adds to it with
// a finer or coarser rounding, and a touch at a thing's very edge can come a frame sooner or
// later. (Without any move the place grows without bound and its rounding with it: after a
// minute and a half at a thousand units out the runner is two frames behind; that drift is
// what the moves are for.)
TEST(EndlessTrack, TheStoryDoesNotDependOnWhenTheOriginMoves) {
    std::vector<std::string> told[2];
    std::int64_t shifts[2] = {};
    for (int k = 0; k < 2; ++k) {
        EndlessRun run(k == 0 ? 256.0f : 64.0f);
        for (int i = 0; i < 60 * 60 * 3; ++i) run.Frame();
        told[k] = run.lines;
        shifts[k] = run.track->Shifts();
    }
    EXPECT_GE(shifts[0], 5);
    EXPECT_GE(shifts[1], 20);
    EXPECT_GT(told[0].size(), 100u);
    ASSERT_EQ(told[1].size(), told[0].size());
    int apart = 0;
    for (std::size_t i = 0; i < told[0].size(); ++i) {
        // "[  48.58s] pick-up: score 68": the moment, then what happened
        const std::string& a = told[0][i];
        const std::string& b = told[1][i];
        const std::size_t at = a.find("] ");
        ASSERT_NE(at, std::string::npos) << a;
        ASSERT_EQ(b.substr(b.find("] ")), a.substr(at)) << "line " << i;
        const double gap = std::abs(std::stod(a.substr(1)) - std::stod(b.substr(1)));
        EXPECT_LE(gap, 1.0 / 60.0 + 0.006) << a << " | " << b;
        if (gap > 0.006) ++apart;
    }
    EXPECT_LE(apart * 10, static_cast<int>(told[0].size())) << "rarely a frame apart";
}

// Without its EndlessTrack the track ends: the runner leaves it while the level is still in
// play, and the run says so instead of waiting for the frame cap. The shipped run has nothing
// in its way.
TEST(EndlessTrack, ARunnerOffItsTrackStopsTheRun) {
    EndlessRun run(1024.0f);
    for (int i = 0; i < 60 && !run.track; ++i) run.Frame();
    ASSERT_NE(run.track, nullptr);
    EXPECT_EQ(WhyEndlessRunCannotGoOn(run.world, 60.0), "");
    run.track->SetEnabled(false);
    std::string why;
    for (int i = 0; i < 60 * 120 && why.empty(); ++i) {
        run.Frame();
        why = WhyEndlessRunStopped(run.world);
    }
    EXPECT_EQ(why, "level 1 is still in play but its runner has left its track");
    EXPECT_EQ(run.session->Levels().LevelState(), State::Playing);
    // A track that carries no runner has none that could have left it.
    run.track->GetGameObject().GetComponent<SplineFollower>()->Follower = nullptr;
    EXPECT_EQ(WhyEndlessRunStopped(run.world), "");
}

// Either sign says the runner has left its track while the level is in play: the follower
// stopped, or the runner's body gone from the scene.
TEST(EndlessTrack, ARunnerStoppedOrGoneHasLeftItsTrack) {
    for (const bool gone : {false, true}) {
        SCOPED_TRACE(gone ? "the body gone" : "the follower stopped");
        EndlessRun run(1024.0f);
        for (int i = 0; i < 60 * 5; ++i) run.Frame();
        ASSERT_EQ(run.session->Levels().LevelState(), State::Playing);
        ASSERT_NE(run.track, nullptr);
        SplineFollower* follower = run.track->GetGameObject().GetComponent<SplineFollower>();
        ASSERT_TRUE(follower && follower->Follower.Get());
        ASSERT_EQ(WhyEndlessRunStopped(run.world), "");
        if (gone)
            follower->Follower->GetGameObject().SetActive(false);
        else
            follower->StopFollowing();
        EXPECT_EQ(WhyEndlessRunStopped(run.world),
                  "level 1 is still in play but its runner has left its track");
    }
}

// A body that broke on an obstacle has stopped for good, its level still in play until the
// lose delay is over: the run goes on to its replay instead of stopping.
TEST(EndlessTrack, ABrokenBodyDoesNotStopTheRun) {
    EndlessRun run(1024.0f, RunnerBot::Skill::Poor);
    bool started = false;
    for (int i = 0; i < 60 * 60; ++i) {
        run.Frame();
        const State state = run.session->Levels().LevelState();
        started = started || state == State::Playing;
        ASSERT_EQ(WhyEndlessRunStopped(run.world), "") << "frame " << i;
        if (started && state == State::Lost) break;
    }
    EXPECT_EQ(run.session->Levels().LevelState(), State::Lost);
}

}  // namespace
}  // namespace duorun

namespace duorun {
namespace {

// A track laid with more than two nodes becomes one straight line from its first node toward
// its last, reaching twice the wanted distance ahead of the runner.
TEST(EndlessTrack, ATrackOfManyNodesBecomesALineFromItsFirst) {
    World world;
    GameObject& o = world.CreateObject("Track");
    o.AddComponent<Spline>(std::vector<Vector3>{{0, 0, 2}, {1, 0, 6}, {0, 0, 12}});
    SplineFollower& follower = o.AddComponent<SplineFollower>();
    follower.UseDistance = true;
    EndlessTrack& track = o.AddComponent<EndlessTrack>();
    track._ahead = 30.0f;
    world.Step(1.0f / 60.0f);
    const Spline& spline = *o.GetComponent<Spline>();
    ASSERT_EQ(spline.NodeCount(), 2);
    EXPECT_EQ(spline.Node(0), Vector3(0, 0, 2));
    const Vector3 end = spline.Node(1);
    EXPECT_FLOAT_EQ(end.x, 0.0f);
    EXPECT_NEAR(end.z, 2.0f + std::max(follower.Rate, 0.0f) + 60.0f, 1e-3f);
}

}  // namespace
}  // namespace duorun
