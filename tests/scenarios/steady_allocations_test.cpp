// Long play in every mode allocates nothing once the program has started, played as the
// program plays (support/played_allocations.h): 50 levels of the levels and scenes modes,
// ten minutes of the endless mode. Held strictly for every frame of play and every frame of a
// level's end (the win or loss and its end screen); the change of level that follows is held
// to what is met today, a bound per change of level (docs/performance.md says what is left
// there), and printed.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/allocation_counter.h"
#include "support/played_allocations.h"

namespace duorun {
namespace {

TEST(SteadyAllocations, NoModeAllocatesInPlayOrAtLevelEndsOnceTheProgramHasStarted) {
    if (!testing::kCountsAllocations) GTEST_SKIP() << "allocations are not counted here";
    const struct {
        const char* name;
        GameSession::Mode mode;
        // levels to finish, or (endless) seconds of play
        int levels;
        int seconds;
        // allocations allowed a change of level: the levels mode leaves the recycled memory's
        // chunks and a few theme blends while the levels grow (62 over 50 changes), the scenes
        // mode the level scene's load from its file (about 51 a change)
        long changeBound;
    } cases[] = {
        {"levels", GameSession::Mode::Levels, 50, 0, 2},
        {"scenes", GameSession::Mode::Scenes, 50, 0, 54},
        {"endless", GameSession::Mode::Endless, 0, 600, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const testing::PlayedAllocations made =
            testing::PlayAndCountAllocations(c.mode, c.levels, c.seconds);
        ASSERT_TRUE(made.started) << "the first level never started, or the preloader stayed";
        if (c.levels > 0) {
            EXPECT_EQ(made.levelsCompleted, c.levels);
        }
        EXPECT_GT(made.playFrames, 0);
        std::string where;
        for (const auto& [level, count] : made.playByLevel)
            where += " level " + std::to_string(level) + ": " + std::to_string(count) + ";";
        EXPECT_EQ(made.play, 0) << "allocations in " << made.playFrames
                                << " frames of play:" << where;
        EXPECT_EQ(made.end, 0) << "allocations in the " << made.endFrames
                               << " frames of level ends";
        EXPECT_LE(made.change, c.changeBound * made.levelsCompleted)
            << "allocations in the " << made.changeFrames << " frames of " << made.levelsCompleted
            << " changes of level";
        std::printf(
            "%s: %ld frames of play allocate %ld; level ends %ld (%ld frames), level changes "
            "%ld (%ld frames)\n",
            c.name, made.playFrames, made.play, made.end, made.endFrames, made.change,
            made.changeFrames);
    }
}

}  // namespace
}  // namespace duorun
