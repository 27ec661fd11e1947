// The two other ways of coming by levels: level scenes loaded one by one, and an endless run
// whose pieces are generated ahead of the player and cleared behind it.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/game_session.h"
#include "game/play_narrator.h"
#include "game/runner_bot.h"
#include "host/content/scene_manager.h"
#include "host/core/log.h"
#include "host/core/world.h"
#include "level_content/generation_manager.h"
#include "level_content/level_system.h"
#include "level_flow/level_manager.h"
#include "runner/camera_target.h"

namespace duorun {
namespace {

// A whole game run by a bot, with its log captured so that tests can count warnings. The world is
// declared first and so destroyed last, after the session, bot and narrator that were built on it.
struct Played {
    explicit Played(GameSession::Mode mode) {
        world.GetLog().SetSink(log);
        GameSession::Options options;
        options.mode = mode;
        session = std::make_unique<GameSession>(world, options);
        bot = std::make_unique<RunnerBot>(world, RunnerBot::Options{});
        // The story lines are dropped; only the narrator's counts are used.
        narrator = std::make_unique<PlayNarrator>(world, [](const std::string&) {});
    }
    // The bot acts before the step so that its input belongs to this frame, and the narrator looks
    // afterwards at what came of it.
    void Frame() {
        bot->BeforeStep();
        world.Step(1.0f / 60.0f);
        narrator->AfterStep();
    }

    World world;
    std::shared_ptr<CapturingLogSink> log = std::make_shared<CapturingLogSink>();
    std::unique_ptr<GameSession> session;
    std::unique_ptr<RunnerBot> bot;
    std::unique_ptr<PlayNarrator> narrator;
};

TEST(LevelModes, LevelScenesLoadOneByOneAndAreUnloadedAfterEach) {
    Played p(GameSession::Mode::Scenes);
    std::vector<std::string> loaded;
    SceneManager& scenes = p.world.Get<SceneManager>();
    // Counted before the first frame, as the baseline to which one level scene may be added.
    const std::size_t base = scenes.LoadedScenes().size();
    std::string last;
    // The frame limit is five minutes of play, so a stuck level ends in a failed assertion instead
    // of an endless loop.
    for (long i = 0; i < 60L * 60 * 5 && p.narrator->LevelsCompleted() < 5; ++i) {
        p.Frame();
        const std::string name = LevelSystem::Instance()->LoadedLevelName();
        // A name is recorded only when it follows an empty one, so a level loaded for many frames
        // counts once. This also needs at least one frame with no level between two levels.
        if (!name.empty() && last.empty()) loaded.push_back(name);
        last = name;
        EXPECT_LE(scenes.LoadedScenes().size(), base + 1) << "one level scene at a time";
    }
    ASSERT_EQ(p.narrator->LevelsCompleted(), 5);
    EXPECT_EQ(p.session->Levels().Level(), 6);
    // The next level may already be loaded when the fifth completes, so more than five names are
    // allowed.
    ASSERT_GE(loaded.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(loaded.begin(), loaded.begin() + 3),
              (std::vector<std::string>{"scene_level_01", "scene_level_02", "scene_level_03"}));
    EXPECT_EQ(p.log->Count(LogLevel::Warning) + p.log->Count(LogLevel::Error), 0);
}

TEST(LevelModes, TheEndlessRunGeneratesAheadAndClearsBehind) {
    Played p(GameSession::Mode::Endless);
    int most = 0;
    for (int i = 0; i < 60 * 40; ++i) {
        p.Frame();
        const GenerationManager* pieces = p.world.FindFirstObjectOfType<GenerationManager>();
        ASSERT_NE(pieces, nullptr);
        int alive = 0;
        // The list can hold empty entries, so its size is not the number of living pieces.
        for (const auto& piece : *pieces->GetGeneratedObjects()) alive += piece ? 1 : 0;
        most = std::max(most, alive);
        const Transform* player = CameraTarget::Instance()->Target.Get();
        ASSERT_NE(player, nullptr);
        if (p.session->Levels().LevelState() == LevelManager::LevelStateType::Playing) {
            // Checked on every playing frame: the generated track reaches at least 99 units past
            // the player along z.
            EXPECT_GE(pieces->EndPoint()->Position().z - player->Position().z, 99.0f);
            for (const auto& piece : *pieces->GetGeneratedObjects())
                if (piece) {
                    // A piece whose origin is more than 40.5 units behind the player must be gone
                    // by the end of the frame.
                    EXPECT_LE(player->Position().z - piece->GetTransform().Position().z, 40.5f);
                }
        }
    }
    EXPECT_EQ(p.session->Levels().LevelState(), LevelManager::LevelStateType::Playing)
        << "the good bot is still on its way";
    EXPECT_GT(p.narrator->Current().obstaclesPassed, 10);
    // The peak over all 40 seconds, not the final count, so a temporary pile-up fails too.
    EXPECT_LE(most, 7) << "pieces behind are cleared";
    EXPECT_EQ(p.log->Count(LogLevel::Warning) + p.log->Count(LogLevel::Error), 0);
}

}  // namespace
}  // namespace duorun
