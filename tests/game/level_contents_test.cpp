/*
 * Builds a level by hand in a World and checks how LevelContents sorts its children: one with only
 * an ObstacleBehaviour is listed in Obstacles(), one that also has a FinishMultiplierComponent in
 * Blocks() alone. The same LevelContents then follows a second level, so entries kept from the
 * first would show.
 */
#include "game/level_contents.h"

#include <gtest/gtest.h>

#include "host/core/world.h"
#include "runner/finish_multiplier_component.h"
#include "runner/level_behaviour.h"
#include "runner/obstacle_behaviour.h"

namespace duorun {
namespace {

TEST(LevelContents, FinishBlocksAreNotCountedAsObstacles) {
    World world;
    GameObject& level = world.CreateObject("Level");
    level.AddComponent<LevelBehaviour>();
    GameObject& wall = level.CreateChild("Wall");
    wall.AddComponent<ObstacleBehaviour>();
    // A finish block is an obstacle too, so that it shatters as one.
    GameObject& block = level.CreateChild("X5");
    block.AddComponent<ObstacleBehaviour>();
    block.AddComponent<FinishMultiplierComponent>();

    LevelContents contents;
    ASSERT_TRUE(contents.Follow(world));
    EXPECT_EQ(contents.Level(), &level);
    // ASSERT rather than EXPECT, because the next line indexes [0] and must not run on an empty
    // list.
    ASSERT_EQ(contents.Obstacles().size(), 1u);
    EXPECT_EQ(&contents.Obstacles()[0]->GetGameObject(), &wall);
    ASSERT_EQ(contents.Blocks().size(), 1u);
    EXPECT_EQ(&contents.Blocks()[0]->GetGameObject(), &block);

    // The next level replaces every list.
    world.Destroy(level);
    // The references level, wall and block are not used from here on.
    world.ProcessDestroyed();
    GameObject& next = world.CreateObject("Next");
    next.AddComponent<LevelBehaviour>();
    GameObject& x2 = next.CreateChild("X2");
    x2.AddComponent<ObstacleBehaviour>();
    x2.AddComponent<FinishMultiplierComponent>();
    ASSERT_TRUE(contents.Follow(world));
    EXPECT_EQ(contents.Level(), &next);
    EXPECT_TRUE(contents.Obstacles().empty());
    ASSERT_EQ(contents.Blocks().size(), 1u);
    // The block count is 1 for both levels, so only this address check tells a replaced list from
    // a stale one.
    EXPECT_EQ(&contents.Blocks()[0]->GetGameObject(), &x2);
}

}  // namespace
}  // namespace duorun
