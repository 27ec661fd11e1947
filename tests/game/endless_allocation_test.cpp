// Steady endless play allocates nothing: pieces come ahead and go behind, the track grows and
// the world's origin moves back, all from memory that the first level's start set aside.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "game/game_session.h"
#include "game/play_narrator.h"
#include "game/runner_bot.h"
#include "host/core/log.h"
#include "host/core/world.h"
#include "level_flow/level_manager.h"
#include "support/allocation_counter.h"

namespace duorun::testing {
namespace {

using State = LevelManager::LevelStateType;

TEST(EndlessPlay, MinutesOfPiecesAllocateNothingAfterTheFirstLevelsStart) {
    if (!kCountsAllocations) GTEST_SKIP() << "allocations are not counted under the sanitizer";
    World world;
    world.GetLog().SetSink(std::make_shared<CapturingLogSink>());
    GameSession::Options options;
    options.mode = GameSession::Mode::Endless;
    GameSession session(world, options);
    RunnerBot bot(world, RunnerBot::Options{});
    long told = 0;
    PlayNarrator narrator(world, [&](const std::string&) { ++told; });
    const float frame = 1.0f / 60.0f;
    auto step = [&] {
        bot.BeforeStep();
        world.Step(frame);
        narrator.AfterStep();
    };
    for (int i = 0; i < 600 && session.Levels().LevelState() != State::Playing; ++i) step();
    ASSERT_EQ(session.Levels().LevelState(), State::Playing);
    // the first seconds of the level set up what its pieces will use
    for (int i = 0; i < 60 * 5; ++i) step();
    const long before = AllocationCount();
    long frames = 0, allocating = 0;
    for (int i = 0; i < 60 * 60 * 5; ++i) {
        const long at = AllocationCount();
        step();
        ++frames;
        if (AllocationCount() != at) {
            ++allocating;
            if (allocating < 10) std::printf("frame %ld: %ld\n", frames, AllocationCount() - at);
        }
    }
    EXPECT_EQ(session.Levels().LevelState(), State::Playing);
    EXPECT_EQ(AllocationCount() - before, 0) << allocating << " of " << frames << " frames";
}

}  // namespace
}  // namespace duorun::testing
